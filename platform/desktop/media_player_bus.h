// The program as a media player of the desktop session (MPRIS on the D-Bus
// session bus): media keys and the desktop's player controls reach it, and
// they show what it plays. The bus is served on a thread of its own, which
// never touches a window: it shows the state the program's thread last
// published, and hands the commands to the program's thread, which answers
// each caller with what it did. Commands are coalesced, one waiting of each
// kind: a later call of a kind that waits is answered at once as not done,
// so a flood of calls costs the program nothing.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/announced_items.h"
#include "platform/desktop/polling_thread.h"
#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::desktop {

enum class PlaybackStatus { Stopped, Playing, Paused };
// What plays again: nothing, the song, or the list.
enum class LoopStatus { None, Track, Playlist };
// The names the bus gives them; false for a name it has not.
const char* loopStatusName(LoopStatus status);
bool loopStatusNamed(std::string_view name, LoopStatus& status);

// What the desktop shows of the player.
struct PlayerState {
  PlaybackStatus status = PlaybackStatus::Stopped;
  bool canPlay = false;     // Play, Pause and PlayPause would be taken
  bool canGoNext = false;   // Next would be taken
  int32_t trackNumber = 0;  // 0: no track is loaded
  std::string title;
  int64_t lengthMicroseconds = 0;
  int64_t positionMicroseconds = 0;  // read when asked; no change signal
  bool canGoPrevious = false;        // Previous would be taken
  LoopStatus loopStatus = LoopStatus::None;
  bool shuffle = false;
  bool operator==(const PlayerState&) const = default;
};

// SetLoopStatus and SetShuffle are the properties written; a later write
// replaces one that waits, and its caller is not kept waiting.
enum class MediaCommand : WPARAM {
  PlayPause = 1,
  Play,
  Pause,
  Stop,
  Next,
  Raise,
  Previous,
  Seek,
  SetPosition,
  OpenUri,
  SetLoopStatus,
  SetShuffle
};
inline constexpr size_t kMediaCommandKinds = 12;
// What a command carries. Seek: the offset in microseconds; SetPosition: the
// time in microseconds and the track's object path; OpenUri: the file's
// path (only file URIs are taken); SetLoopStatus: a LoopStatus; SetShuffle:
// 1 or 0.
struct MediaArguments {
  int64_t number = 0;
  std::string text;
};
// The object path the desktop knows an entry by (trackNumber from 1).
VELLATO_PLATFORM_API std::string trackObjectPath(int32_t trackNumber);
// The error a call is answered with when its command was not done.
inline constexpr const char* kNotDoneError = "org.mpris.MediaPlayer2.vellato.NotDone";

class VELLATO_PLATFORM_API MediaPlayerBus {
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
  bool serving() const { return thread_.running(); }
  // The well-known name taken on the bus; empty while not serving.
  std::string busName() const;
  // When commands wait, `message` (wParam and lParam 0) is posted to
  // `window`: once, until they are taken, and at once when some wait
  // already. With window 0 they wait without a word.
  void commandTo(HWND window, UINT message);
  // Program's thread: the commands waiting, oldest first, each to be
  // answered with answer(); takeOne takes that kind alone when it waits.
  std::vector<MediaCommand> take();
  bool takeOne(MediaCommand command);
  // Program's thread: what a command taken carries, until it is answered.
  MediaArguments arguments(MediaCommand command) const;
  // Program's thread: the caller of a command taken hears whether it was done.
  void answer(MediaCommand command, bool done);
  // Program's thread: what the desktop shows from now on; the properties
  // that changed are announced.
  void publish(const PlayerState& state);

 private:
  struct Bus;
  friend struct Bus;
  // The bus thread's turn: the bus served as far as it goes, then what to
  // wait for.
  bool prepare(std::vector<pollfd>& fds, int& timeout);
  void replyAnswers();
  PlayerState current();

  PollingThread thread_;      // woken when the state changed or an answer came
  Bus* bus_ = nullptr;        // the bus thread's, once started
  mutable std::mutex mutex_;  // guards what follows
  PlayerState state_;
  std::string busName_;
  MediaArguments arguments_[kMediaCommandKinds];
  std::vector<std::pair<MediaCommand, bool>> answers_;  // done or not, for the bus thread to reply
  AnnouncedItems<MediaCommand> waiting_;                // called, not yet taken; one of each kind
};

// The program's one player on the bus.
VELLATO_PLATFORM_API MediaPlayerBus& mediaPlayerBus();

}  // namespace vellato::desktop
