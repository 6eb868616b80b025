// The desktop's player controls: media keys and the desktop's player applet
// show the panel's state and press its buttons. The bus itself is the
// platform's; this side only reads the panel on the program's thread.
#include <string>

#include "app/app.h"
#include "app/panel/panel.h"
#include "app/playlist/playlist.h"
#include "app/resources/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

using vellato::desktop::MediaCommand;
using vellato::desktop::PlaybackStatus;
using vellato::desktop::PlayerState;

bool ButtonUsable(int16_t id) {
  return IsWindowEnabled(app.hPanel) != FALSE && IsWindowEnabled(GetDlgItem(app.hPanel, id)) != FALSE;
}

// As the user's click: refused where the button (or the whole panel, behind
// a modal dialog) is disabled.
void PressButton(int16_t id) {
  if (!ButtonUsable(id)) return;
  PostMessage(app.hPanel, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(GetDlgItem(app.hPanel, id), BN_CLICKED));
}

std::string EntryPath(int16_t entry) {
  const LRESULT length = SendDlgItemMessage(app.hPanel, kPlayList, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0);
  if (length <= 0) return {};
  std::string path(static_cast<size_t>(length), '\0');
  SendDlgItemMessage(app.hPanel, kPlayList, CB_GETLBTEXT, static_cast<WPARAM>(entry), PointerParam(path.data()));
  return path;
}

// The timing of the song last asked about, read again only when another is loaded.
struct TimedSong {
  int16_t entry = -1;
  int16_t chunks = 0;
  std::string path;
  SongTiming timing;
};
TimedSong timedSong;

const SongTiming& LoadedSongTiming(int16_t entry, const std::string& path) {
  if (timedSong.entry != entry || timedSong.chunks != app.loadedChunks || timedSong.path != path) {
    timedSong = TimedSong{entry, app.loadedChunks, path, SongTiming::OfLoadedSong()};
  }
  return timedSong.timing;
}

int32_t PositionTick() {
  if (_TestPlay() != 0 || _IsPaused() != 0) return _GetTicks();
  const int16_t measure = _GetCurrMeasure();
  return measure == 0 ? 0 : _MeasureToTicks(measure);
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
  const std::string path = EntryPath(entry);
  state.trackNumber = entry + 1;
  state.title = path.substr(path.rfind('/') + 1);
  const SongTiming& timing = LoadedSongTiming(entry, path);
  state.lengthMicroseconds = timing.LengthMicroseconds();
  state.positionMicroseconds = timing.MicrosecondsAt(PositionTick());
  return state;
}

void PublishPlayerState() {
  vellato::desktop::MediaPlayerBus& bus = vellato::desktop::mediaPlayerBus();
  if (bus.serving()) bus.publish(PlayerStateNow());
}

void MediaControlCommand(MediaCommand command) {
  if (app.hPanel == 0) return;
  switch (command) {
    case MediaCommand::PlayPause:
      PressButton(kPlayButton);
      break;
    case MediaCommand::Play:
      if (_TestPlay() == 0) PressButton(kPlayButton);
      break;
    case MediaCommand::Pause:
      if (_TestPlay() != 0) PressButton(kPlayButton);
      break;
    case MediaCommand::Stop:
      PressButton(kStopButton);
      break;
    case MediaCommand::Next:
      PressButton(kSkipButton);
      break;
    case MediaCommand::Raise:
      BringPanelToFront();
      break;
  }
}
