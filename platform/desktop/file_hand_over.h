// One running copy per user: a copy started while another runs hands its
// files to that one over a local socket and ends. The socket lives in a
// folder of the runtime folder that only the user may enter, and both ends
// check that the other runs as the same user.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/announced_items.h"
#include "platform/desktop/polling_thread.h"
#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::desktop {

// What a copy hands over: whole paths, in the order given, and whether the
// running copy is to play. No paths: only come to the front.
struct HandedFiles {
  std::vector<std::string> paths;
  bool play = false;
  bool operator==(const HandedFiles&) const = default;
};

// The message on the socket: its length (4 bytes), then the body that
// encodeHandedFiles makes. A longer body is refused.
inline constexpr size_t kMaxHandOverBytes = size_t{4} << 20;
VELLATO_PLATFORM_API std::string encodeHandedFiles(const HandedFiles& files);
// False, leaving `files` unspecified, for anything but a whole body whose
// paths are all whole, without zero bytes and shorter than PATH_MAX.
VELLATO_PLATFORM_API bool decodeHandedFiles(std::string_view body, HandedFiles& files);

// <runtime folder>/<program>/hand-over; the folder is made (mode 0700) when
// `makeFolder` is set. Empty when the folder is not the user's own and
// closed to others, or the path is too long for a socket.
VELLATO_PLATFORM_API std::string handOverSocketPath(const char* programName, bool makeFolder);

// The running copy's end: a thread that takes hand-overs (serving several
// connections side by side, each with a short deadline) and announces them
// to the program's thread by a posted message, one until they are taken
// however many arrive; the files wait in the listener until the program's
// thread takes them, so nothing posted points at them.
class VELLATO_PLATFORM_API HandOverListener {
 public:
  HandOverListener();
  ~HandOverListener();
  HandOverListener(const HandOverListener&) = delete;
  HandOverListener& operator=(const HandOverListener&) = delete;

  // Listens for the program; a socket that nobody answers on (left by a copy
  // that ended without removing it) is replaced. False when there is no
  // private folder, or another copy listens there: the program runs without.
  bool start(const char* programName);
  // Ends the thread and removes the socket; files not yet taken are dropped.
  void stop();
  // Any thread, between start and stop: the socket's name goes at once (a
  // process that ends in a hurry leaves none behind); stop still ends the thread.
  void removeSocket() const;
  bool listening() const { return thread_.running(); }
  // `message` (wParam and lParam 0) is posted to `window` when files arrive
  // and none wait yet, and at once when some wait already (the program may
  // have left them for later). Window 0: nothing is posted.
  void announceTo(HWND window, UINT message);
  // Every hand-over received and not yet taken, oldest first.
  std::vector<HandedFiles> take();

 private:
  struct Connection;
  // The listener thread's turn: what to wait for, and what came.
  bool prepare(std::vector<pollfd>& fds, int& timeout);
  bool handle(std::span<const pollfd> fds);
  // Takes what has come of the connection's message, and when it is whole
  // hands the files on and answers: false once the connection is done with
  // (served, refused or broken).
  bool receive(Connection& connection);

  PollingThread thread_;
  int listenFd_ = -1;
  std::string socketPath_;
  std::vector<Connection> open_;         // the listener thread's
  AnnouncedItems<HandedFiles> arrived_;  // not yet taken
};

// The listener of the running copy (the program's one instance).
VELLATO_PLATFORM_API HandOverListener& handOverListener();

enum class HandOverResult {
  Delivered,   // the running copy has the files
  NoListener,  // nobody listens (no socket, or a socket left by a copy that ended)
  Failed,      // a listener that is not the user's, or that did not answer in time
};
VELLATO_PLATFORM_API HandOverResult handOver(const char* programName, const HandedFiles& files,
                                             int timeoutMilliseconds);

}  // namespace vellato::desktop
