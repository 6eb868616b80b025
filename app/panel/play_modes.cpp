// The play modes of the panel's context menu: Repeat Song, Repeat List and
// Shuffle (kept in the profile), and the order the play list plays in.
#include <random>

#include "app/app.h"
#include "app/panel/play_modes.h"
#include "app/playlist/shuffle_round.h"
#include "platform/files/profile.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/window.h"

namespace {

// Each play mode ties its system-menu command to the AppState flag it toggles (kept at 0 or 1),
// its profile key and its menu text.
struct PlayMode {
  UINT command;
  uint16_t AppState::*flag;
  const char* key;
  const char* text;
};
constexpr PlayMode kPlayModes[] = {
    {kRepeatSongCommand, &AppState::repeatSong, "RepeatSong", "Repeat &Song"},
    {kRepeatListCommand, &AppState::repeatList, "RepeatList", "Repeat &List"},
    {kShuffleCommand, &AppState::shuffle, "Shuffle", "S&huffle"},
};

// A single shuffle round for the whole program, seeded once from std::random_device on the first
// call.
ShuffleRound& Round() {
  static ShuffleRound round{std::random_device{}()};
  return round;
}

}  // namespace

void AppendPlayModeItems(HMENU menu) {
  for (const PlayMode& mode : kPlayModes) {
    // Any non-zero profile value counts as on, so the flag is always 0 or 1 and matches its check
    // mark.
    app.*mode.flag = GetProfileInt(kProfileSection, mode.key, 0) != 0 ? 1 : 0;
    const UINT check = app.*mode.flag != 0 ? MF_CHECKED : MF_UNCHECKED;
    AppendMenu(menu, static_cast<UINT>(MF_STRING | check), mode.command, mode.text);
  }
}

// Toggles the flag, then writes it to the profile as "1" or "0" and sets the item's check mark to
// match.
BOOL PlayModeCommand(UINT command) {
  for (const PlayMode& mode : kPlayModes) {
    if (mode.command != command) continue;
    app.*mode.flag = app.*mode.flag != 0 ? 0 : 1;
    WriteProfileString(kProfileSection, mode.key, app.*mode.flag != 0 ? "1" : "0");
    CheckMenuItem(GetSystemMenu(app.hPanel, FALSE), command, app.*mode.flag != 0 ? MF_CHECKED : MF_UNCHECKED);
    // A shuffle starts its round from the entry the list stands on.
    if (mode.flag == &AppState::shuffle && app.shuffle != 0) {
      Round().Clear();
      Round().Played(app.settingsEntry, app.playListCount);
    }
    return TRUE;
  }
  return FALSE;
}

void SetPlayMode(UINT command, bool on) {
  for (const PlayMode& mode : kPlayModes) {
    // Only toggles when the state differs, so asking for the current state writes nothing to the
    // profile.
    if (mode.command == command && (app.*mode.flag != 0) != on) PlayModeCommand(command);
  }
}

int16_t NextEntry() {
  // PlayListChoice stored the chosen entry minus one: choosing 3 during play stores 2, and 2 + 1
  // returns 3, once only.
  if (app.choiceWaits != 0) {
    app.choiceWaits = 0;
    return static_cast<int16_t>(app.currentEntry + 1);
  }
  if (app.shuffle != 0) return Round().Next(app.playListCount);
  return static_cast<int16_t>(app.currentEntry + 1);
}

int16_t FirstEntry() { return app.shuffle != 0 ? Round().StartRound(app.playListCount) : 0; }

int16_t PreviousEntry() {
  if (app.shuffle != 0) return Round().Previous();
  // Entry 0 or no entry (-1) gives -1.
  return app.settingsEntry > 0 ? static_cast<int16_t>(app.settingsEntry - 1) : -1;
}

void EntryStarted(int16_t entry) {
  if (app.shuffle != 0) Round().Played(entry, app.playListCount);
}

// Clearing the waiting choice keeps NextEntry from returning an index into the emptied list.
void PlayOrderCleared() {
  Round().Clear();
  app.choiceWaits = 0;
}
