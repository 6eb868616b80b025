// The program as a media player of the desktop session (MPRIS on the D-Bus
// session bus): media keys and the desktop's player controls reach it, and
// they show what it plays. The bus is served on a thread of its own, which
// never touches a window: it shows the state the program's thread last
// published, and hands each command to the program's thread as a posted
// message.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/types.h"

namespace vellato::desktop {

enum class PlaybackStatus { Stopped, Playing, Paused };

// What the desktop shows of the player.
struct PlayerState {
  PlaybackStatus status = PlaybackStatus::Stopped;
  bool canPlay = false;    // Play, Pause and PlayPause would be taken
  bool canGoNext = false;  // Next would be taken
  int32_t trackNumber = 0;  // 0: no track is loaded
  std::string title;
  int64_t lengthMicroseconds = 0;
  int64_t positionMicroseconds = 0;  // read when asked; no change signal
  bool operator==(const PlayerState&) const = default;
};

// The commands, in the wParam of the message posted to the program.
enum class MediaCommand : WPARAM { PlayPause = 1, Play, Pause, Stop, Next, Raise };

class MediaPlayerBus {
 public:
  MediaPlayerBus() = default;
  ~MediaPlayerBus();
  MediaPlayerBus(const MediaPlayerBus&) = delete;
  MediaPlayerBus& operator=(const MediaPlayerBus&) = delete;

  // Appears on the session bus as org.mpris.MediaPlayer2.<name> (with
  // ".instance<pid>" added when the name is taken), `identity` the name
  // shown, `desktopEntry` the desktop file's name. False, serving nothing,
  // where there is no session bus.
  bool start(const char* name, const char* identity, const char* desktopEntry);
  void stop();
  bool serving() const { return thread_.joinable(); }
  // The well-known name taken on the bus; empty while not serving.
  std::string busName() const;
  // Commands are posted to `window` as `message`, the command in wParam
  // (lParam 0); with window 0 they are dropped.
  void commandTo(HWND window, UINT message);
  // Program's thread: what the desktop shows from now on; the properties
  // that changed are announced.
  void publish(const PlayerState& state);

 private:
  struct Bus;
  friend struct Bus;
  void serve();
  void post(MediaCommand command);
  PlayerState current();

  std::thread thread_;
  Bus* bus_ = nullptr;  // the bus thread's, once started
  int wakeFd_ = -1;     // an eventfd: the state changed, or stop
  mutable std::mutex mutex_;  // guards what follows
  PlayerState state_;
  bool stopping_ = false;
  std::string busName_;
  HWND window_ = 0;
  UINT message_ = 0;
};

// The program's one player on the bus.
MediaPlayerBus& mediaPlayerBus();

}  // namespace vellato::desktop
