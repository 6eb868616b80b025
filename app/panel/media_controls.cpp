// The desktop's player controls: media keys and the desktop's player applet
// show the panel's state and press its buttons. The bus itself is the
// platform's; this side only reads the panel on the program's thread.
#include <string>

#include "app/app.h"
#include "app/panel/given_files.h"
#include "app/panel/media_controls.h"
#include "app/playlist/loaded_song.h"
#include "app/playlist/play_list.h"
#include "app/playlist/song_timing.h"
#include "app/resources/resources.h"
#include "app/views/song_position.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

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
    published = PublishedSong{entry, path.substr(path.rfind('/') + 1), LoadedSongTiming()};
  }
  return published;
}

}  // namespace

PlayerState PlayerStateNow() {
  PlayerState state;
  if (app.hPanel == 0) return state;
  state.status = _TestPlay() != 0 ? PlaybackStatus::Playing
                 : _IsPaused() != 0 ? PlaybackStatus::Paused
                                    : PlaybackStatus::Stopped;
  state.canPlay = ButtonUsable(kPlayButton);
  state.canGoNext = ButtonUsable(kSkipButton);
  // The entry whose song is in the library (currentEntry runs ahead of it
  // when another entry is chosen during play).
  const int16_t entry = app.settingsEntry;
  if (entry < 0 || entry >= app.playListCount) return state;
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

bool MediaControlCommand(MediaCommand command) {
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
  }
  return false;
}
