// The desktop's player controls: media keys and the desktop's player applet
// show the panel's state and press its buttons. The bus itself is the
// platform's; this side only reads the panel on the program's thread.
#include <algorithm>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/panel/given_files.h"
#include "app/panel/media_controls.h"
#include "app/panel/panel_commands.h"
#include "app/panel/panel_settings.h"
#include "app/panel/play_modes.h"
#include "app/playlist/loaded_song.h"
#include "app/playlist/play_list.h"
#include "app/playlist/song_timing.h"
#include "app/resources/resources.h"
#include "app/views/song_position.h"
#include "platform/files/path_text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

using vellato::desktop::LoopStatus;
using vellato::desktop::MediaArguments;
using vellato::desktop::MediaCommand;
using vellato::desktop::PlaybackStatus;
using vellato::desktop::PlayerState;

bool ButtonUsable(int16_t id) {
  return IsWindowEnabled(app.hPanel) != FALSE && IsWindowEnabled(GetDlgItem(app.hPanel, id)) != FALSE;
}

// As the user's click, done at once: refused where the button (or the whole
// panel, behind a modal dialog) is disabled.
bool PressButton(int16_t id) {
  if (!ButtonUsable(id)) return false;
  SendMessage(app.hPanel, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(GetDlgItem(app.hPanel, id), BN_CLICKED));
  return true;
}

bool Playing() { return _TestPlay() != 0; }

// What the desktop shows of the loaded song, worked out once per load.
struct PublishedSong {
  int16_t entry = -1;
  std::string title;
  SongTiming timing;
};
PublishedSong published;

const PublishedSong& PublishedSongOf(int16_t entry) {
  if (published.entry != entry) {
    const std::string path = EntryPath(entry);
    const SongTiming& timing = LoadedSongTiming();
    // The song's own title where its file has one, else the file's name.
    std::string title = timing.Title().empty() ? vellato::files::nameOf(path) : timing.Title();
    published = PublishedSong{entry, std::move(title), timing};
  }
  return published;
}

bool SongLoaded() { return app.settingsEntry >= 0 && app.settingsEntry < app.playListCount; }

// To a time of the loaded song as the position bar moves there: to the
// measure that holds it. A time at or past the end goes on to the next entry.
bool MoveToTime(int64_t microseconds) {
  if (!SongLoaded() || !ButtonUsable(kPositionBar)) return false;
  const SongTiming& timing = PublishedSongOf(app.settingsEntry).timing;
  if (microseconds >= timing.LengthMicroseconds()) return PressButton(kSkipButton);
  const int32_t tick = timing.TickAt(std::max<int64_t>(microseconds, 0));
  const auto measure = std::clamp<int16_t>(_TicksToMeasure(tick), 0, app.songLength);
  PanelScroll(SB_THUMBTRACK, measure, kPositionBar);
  PanelScroll(SB_ENDSCROLL, 0, kPositionBar);
  return true;
}

LoopStatus LoopStatusNow() {
  if (app.repeatSong != 0) return LoopStatus::Track;
  return app.repeatList != 0 ? LoopStatus::Playlist : LoopStatus::None;
}

}  // namespace

PlayerState PlayerStateNow() {
  PlayerState state;
  if (app.hPanel == 0) return state;
  state.status = _TestPlay() != 0   ? PlaybackStatus::Playing
                 : _IsPaused() != 0 ? PlaybackStatus::Paused
                                    : PlaybackStatus::Stopped;
  state.canPlay = ButtonUsable(kPlayButton);
  state.canGoNext = ButtonUsable(kSkipButton);
  state.canGoPrevious = IsWindowEnabled(app.hPanel) != FALSE && SongLoaded();
  state.loopStatus = LoopStatusNow();
  state.shuffle = app.shuffle != 0;
  // The entry whose song is in the library (currentEntry runs ahead of it
  // when another entry is chosen during play).
  const int16_t entry = app.settingsEntry;
  if (!SongLoaded()) return state;
  const PublishedSong& song = PublishedSongOf(entry);
  state.trackNumber = entry + 1;
  state.title = song.title;
  state.lengthMicroseconds = song.timing.LengthMicroseconds();
  state.positionMicroseconds = song.timing.MicrosecondsAt(PanelPositionTick());
  return state;
}

void PlayerSongLoaded() { published = PublishedSong{}; }

void PublishPlayerState() {
  vellato::desktop::MediaPlayerBus& bus = vellato::desktop::mediaPlayerBus();
  if (bus.serving()) bus.publish(PlayerStateNow());
}

bool MediaControlCommand(MediaCommand command, const MediaArguments& arguments) {
  if (app.hPanel == 0) return false;
  const bool wasPlaying = Playing();
  switch (command) {
    case MediaCommand::PlayPause:
      return PressButton(kPlayButton) && Playing() != wasPlaying;
    case MediaCommand::Play:  // already playing: what was asked holds
      return wasPlaying || (PressButton(kPlayButton) && Playing());
    case MediaCommand::Pause:
      return !wasPlaying || (PressButton(kPlayButton) && !Playing());
    case MediaCommand::Stop:
      return PressButton(kStopButton);
    case MediaCommand::Next:
      return PressButton(kSkipButton);
    case MediaCommand::Raise:
      BringPanelToFront();
      return true;
    case MediaCommand::Previous:
      return PreviousCommand();
    case MediaCommand::Seek:
      return MoveToTime(PlayerStateNow().positionMicroseconds + arguments.number);
    case MediaCommand::SetPosition:  // refused for another track than the one shown, or a time outside the song
      if (!SongLoaded() || arguments.text != vellato::desktop::trackObjectPath(app.settingsEntry + 1)) return false;
      if (arguments.number < 0 || arguments.number > PlayerStateNow().lengthMicroseconds) return false;
      return MoveToTime(arguments.number);
    case MediaCommand::OpenUri: {  // as a file handed over to play
      const int16_t before = app.playListCount;
      OpenGivenFiles({arguments.text}, true);
      return app.playListCount > before;
    }
    case MediaCommand::SetLoopStatus: {
      const auto status = static_cast<LoopStatus>(arguments.number);
      SetPlayMode(kRepeatSongCommand, status == LoopStatus::Track);
      SetPlayMode(kRepeatListCommand, status == LoopStatus::Playlist);
      return true;
    }
    case MediaCommand::SetShuffle:
      SetPlayMode(kShuffleCommand, arguments.number != 0);
      return true;
  }
  return false;
}
