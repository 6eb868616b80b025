// The file choosers the program opens: MIDI files, sequence files, renders, SoundFonts.
#pragma once
#include <stdint.h>

#include "platform/types.h"

// The names the MIDI file chooser lists as MIDI files, and as sequence files.
inline constexpr const char* kMidiFilePatterns = "*.mid;*.midi;*.kar;*.smf";
inline constexpr const char* kSequenceFilePattern = "*.vlq";

// The MIDI file chooser, open until the user ends it: 1 when a file was
// added or a sequence file read meanwhile. `file` holds PATH_MAX bytes.
int16_t ChooseMidiFiles(char* file, HWND owner);
UINT FileChooserHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The save chooser, over the proposed name in `file` (PATH_MAX bytes): 1 with
// the chosen full path in `file`.
int16_t ChooseSequenceFile(char* file, HWND owner);
// The save chooser for a render ("Wave Files", "FLAC Files"): 1 with the
// chosen full path in `file`, a name typed without an extension given the
// chosen type's.
int16_t ChooseRenderFile(char* file, HWND owner);
// The open chooser for a SoundFont (.sf2, .sf3) into the caller's buffer of
// PATH_MAX bytes: starts in startFolder (empty: where the last chooser was)
// and offers `places` (zero-ended folders, an empty one last) besides its
// own; 1 when a file was chosen.
int16_t ChooseSoundFontFile(char* file, HWND owner, const char* startFolder, const char* places);
