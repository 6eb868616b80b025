// The program's process-wide state: one record, `app`, that every part of the
// program reads and writes on the program's one thread.
#pragma once
#include <limits.h>
#include <stdint.h>

#include "library/tonekit.h"
#include "platform/types.h"

// Profile section of every setting the program keeps, and the window caption
// that names the loaded file after its prefix.
inline constexpr const char* kProfileSection = "Vellato";
inline constexpr const char* kCaptionPrefix = "Vellato - ";
inline constexpr const char* kNoFileCaption = "Vellato - No File";

struct AppState {
  // Shell. A dialog handle is non-zero exactly while that dialog exists; the
  // loop offers keyboard input to the dialogs by these handles.
  HINSTANCE hInstance;
  HWND hRunningWnd;
  HWND hPanel;
  HWND hTrackDlg;
  HWND hVoiceDlg;
  HWND hLyricsWnd;
  HWND hChannelsWnd;
  uint16_t midiTimerMsg;
  int16_t exitCode;  // what the running window quits with: 0, or 2 when the panel could not be made

  // The loaded song and the play list. loadedChunks: 0 no song, -1 the file
  // could not be opened. currentEntry and settingsEntry: -1 none.
  int16_t loadedChunks;
  int16_t playListCount;
  int16_t currentEntry;
  int16_t settingsEntry;
  int16_t outputDevice;                              // -1: the MIDI mapper
  int16_t songLength;                                // measures; the position bar's maximum
  ChunkRecord* chunkTableCopy[TONEKIT_CHUNK_SLOTS];  // valid only while loadedChunks > 0

  // Panel settings. panelVolume stays within 0..127.
  int16_t panelVolume;
  int16_t presetNormal;
  int16_t presetSoft;
  int16_t presetMute;
  int16_t tempoSpinValue;
  uint16_t tempoGesture;       // non-zero while a Beats/Min arrow is held
  uint16_t resumeAfterScroll;  // non-zero while a position gesture begun during play is under way
  uint16_t positionMoved;      // non-zero once the position gesture under way has moved the position
  // Non-zero while the panel shows a song playing (the Pause caption): only
  // then is the library's end-of-song notice the step to the next entry.
  uint16_t songPlaying;

  // Configuration dialog: the choices not yet applied.
  uint16_t pendingMode;
  uint16_t pendingAbsVolume;

  // Track and voice dialogs. currentChunk: the track shown, 0 none.
  // testChannel: -1 after the no-track command. While testNoteOn is set,
  // testNoteChannel and testNoteKey name the test note that sounds.
  int16_t currentChunk;
  int16_t testChannel;
  uint16_t testNoteOn;
  int16_t testNoteChannel;
  int16_t testNoteKey;
  uint16_t moveMode;

  // Play modes of the context menu, kept in the profile: at the end of a
  // song it plays again (repeatSong); after the last entry the list plays on
  // from the first (repeatList); the list plays in a random order (shuffle).
  // choiceWaits: an entry chosen while a song plays waits to be next.
  uint16_t repeatSong;
  uint16_t repeatList;
  uint16_t shuffle;
  uint16_t choiceWaits;

  // Channels window: bit n set mutes, or solos, channel n; with any solo
  // on, only the soloed channels sound (as far as the channel mode lets them).
  uint16_t channelsMuted;
  uint16_t channelsSoloed;

  // File choosers. Any path Linux allows fits the buffer.
  char fileNameBuffer[PATH_MAX];
  int16_t filesAdded;
  uint16_t fileOkMsg;

  // The built-in synthesizer. synthNoticeMsg: what its loading thread posts
  // to the panel. deviceStatus: the output device's name for status 150,
  // shown whenever the synthesizer has nothing to say. playWhenReady: a Play
  // asked for while it loads. soundFontChoice: a SoundFont chosen that is
  // still loading (empty when none).
  uint16_t synthNoticeMsg;
  uint16_t playWhenReady;
  char deviceStatus[64];
  char soundFontChoice[PATH_MAX];
};

extern AppState app;

// Zero-fills `app` and sets the start values; WinMain calls it first, so a
// process may run WinMain more than once.
void ResetAppState();
