// The control panel: the program's main window, its settings controls and
// the configuration dialog.
#pragma once
#include <string>
#include <vector>

#include "platform/desktop/media_player_bus.h"
#include "platform/midi/midiout.h"
#include "platform/types.h"
#include "platform/ui/drop_files.h"

// Opens the panel (or restores it) and makes it the library's control
// window; 0 when it cannot be created.
BOOL ShowControlPanel();
// After a song was read: the length, the position and the position bar.
BOOL ResetSongDisplay();
// An entry without a song (its file could not be read, or holds no track):
// no length, and the position bar without a range.
void ClearSongDisplay();
BOOL MIDICONTROLDLGPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Saves the places of the windows, closes the help window and every dialog,
// then ends the program through the running window.
void EndProgram();
// A window's place on the screen in the profile's [Vellato] section: moved
// there when it opens, written at every move while it is not iconic.
void RestorePlace(HWND window, const char* leftKey, const char* topKey);
void SavePlace(HWND window, const char* leftKey, const char* topKey);
// The same for the size of a window the user may size: given it when it
// opens (none saved: the template's), written at every size change.
void RestoreSize(HWND window, const char* widthKey, const char* heightKey);
void SaveSize(HWND window, const char* widthKey, const char* heightKey);

// _OpenMidi, and where the device cannot be opened a line on standard error
// that says which and why: the library's result.
int16_t OpenOutput(int16_t device);

// Panel settings, within the ranges the panel's controls allow.
inline constexpr int16_t kMinTempoPercent = 10;
inline constexpr int16_t kMaxTempoPercent = 300;
inline constexpr int16_t kMaxTranspose = 24;
inline constexpr int16_t kMaxVolume = 127;
void SetPanelVolume(int16_t volume);
void LoadVolumePresets();
void ShowVolumeModeStatus();
// A spin or the position bar: scroll code, thumb position, the bar's control ID.
void PanelScroll(WORD code, int16_t position, int16_t barId);
// The preset radio buttons and the Preset button.
void PresetCommand(int16_t id);

// The command handler: non-zero for the commands it knows.
BOOL PanelCommand(WORD id, LPARAM lParam);
// Enables the panel's buttons that fit the transport state.
void UpdateTransportButtons();
// Play or resume started nothing (the entry holds no song that plays, or
// nothing of it was left): the panel is stopped with the Play caption, and
// a list that plays goes on to its next entry.
void NothingPlays(bool listPlays);
// After files were added to the play list (by the chooser or from outside
// the program): the first entry is loaded when the list was empty before,
// and the focus goes to Play. Nothing when the list is still empty.
void FilesOpened(bool wasEmpty);

// The panel's system-menu item "Render to WAV…" (render_command.cpp): its
// command, below the system's own.
inline constexpr UINT kRenderCommand = 0x0100;
inline constexpr const char* kRenderItemText = "Render to WAV\xE2\x80\xA6";
// Renders the loaded song into a file the user chooses; nothing while a song plays.
void RenderCommand();
// Greys the item while a song plays or none is loaded.
void EnableRenderCommand();

// The panel's system-menu item "SoundFont…" (soundfont_command.cpp), beside
// "Render to WAV…": chooses the built-in synthesizer's SoundFont.
inline constexpr UINT kSoundFontCommand = 0x0110;
inline constexpr const char* kSoundFontItemText = "SoundFont\xE2\x80\xA6";
void SoundFontCommand();
// Greys the item while a song plays or a SoundFont chosen still loads.
void EnableSoundFontCommand();
// A SoundFont chosen has loaded (kept in the profile) or failed (refused).
void FinishSoundFontChoice();

// The built-in synthesizer as the panel shows it (synth_status.cpp).
SYNTHSTATE SynthStateNow();
std::string SoundFontFileName(const char* path);
// Whether the output the program has open is the synthesizer, still loading.
bool OutputLoading();
// The synthesizer's loading thread tells the panel of every change.
void WatchSynth(HWND panel);
void StopWatchingSynth();
// The output device's name for status 150; shown when the synthesizer has
// nothing to say (what loads, or why it cannot sound).
void SetDeviceStatus(const char* name);
void ShowDeviceStatus();
// While the output loads: the Play is kept for when it is ready (true).
bool PlayWhenReady();
// The loading thread's notice.
void SynthNotice();

// The context menu's play modes (play_modes.cpp): items with a check mark,
// kept in the profile, and Loop Measures… for the loaded entry.
inline constexpr UINT kRepeatSongCommand = 0x0120;
inline constexpr UINT kRepeatListCommand = 0x0130;
inline constexpr UINT kShuffleCommand = 0x0140;
inline constexpr UINT kLoopCommand = 0x0150;
// The play modes' items, checked as the profile says.
void AppendPlayModeItems(HMENU menu);
// A play mode's item picked: TRUE when `command` was one.
BOOL PlayModeCommand(UINT command);
// Where the list goes from the entry playing: the entry chosen while a song
// played, else the next (in the shuffled order when the list shuffles); -1
// past the list's end (or the round's).
int16_t NextEntry();
// Where the list starts again after its end: the first entry, or the first
// of a new shuffled round.
int16_t FirstEntry();
// The entry before the one playing (in the order played when the list
// shuffles); -1 at the first.
int16_t PreviousEntry();
// A song starts playing from entry n; the shuffle counts it as played.
void EntryStarted(int16_t entry);
// The play list was emptied.
void PlayOrderCleared();

// "Loop Measures…" (loop_command.cpp): the loaded entry's loop in a dialog.
inline constexpr const char* kLoopItemText = "Loop &Measures\xE2\x80\xA6";
void LoopCommand();
// Checks the item while the loaded song loops; greys it while none is loaded.
void ShowLoopCheck(bool looping);

// The context menu's windows beside the panel (app/views/): the lyrics and
// the channels.
inline constexpr UINT kLyricsCommand = 0x0160;
inline constexpr const char* kLyricsItemText = "&Lyrics";
inline constexpr UINT kChannelsCommand = 0x0170;
inline constexpr const char* kChannelsItemText = "&Channels";

// Configuration dialog.
BOOL ConfigDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Mutes the channels the library's channel mode leaves out, and those the
// channels window mutes or leaves out of a solo; ends their notes.
void ApplyChannelMode();
void ShowChannelModeStatus();

// Files given from outside the chooser (the command line, another copy, a
// drop), added as the chooser adds them; with `play`, played unless a song
// already plays.
void OpenGivenFiles(const std::vector<std::string>& paths, bool play);
// The panel takes MIDI files and sequence files dropped on it.
void AcceptDroppedFiles(HWND panel);
BOOL DropFiles(HDROP drop);
// The panel in front of the desktop's windows; opened first when the program is an icon.
void BringPanelToFront();

// The desktop's player controls (media keys, the desktop's player applet):
// what they show is the panel's state, and their commands are its buttons.
vellato::desktop::PlayerState PlayerStateNow();
// The state to the bus, when it is served; after every message of the loop.
void PublishPlayerState();
// A song was loaded: its title and timing are worked out again when next shown.
void PlayerSongLoaded();
// Does what the command asks, as the panel's button would: whether it was done.
bool MediaControlCommand(vellato::desktop::MediaCommand command);
