/*
 * Implements the one-copy-per-user hand-over. A starting copy encodes its paths, prefixes a length
 * word, writes them over a Unix stream socket and waits for a one-byte acceptance. The running
 * copy's HandOverListener drives a PollingThread through prepare and handle. It accepts
 * connections from the same user and reads each message without blocking until its length is met
 * or its deadline passes. It then decodes the files and queues them in AnnouncedItems, which posts
 * one message to the program's thread. Both ends find the socket through handOverSocketPath's
 * private folder.
 */
#include "platform/desktop/file_hand_over.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/monotonic_clock.h"
#include "platform/files/path_text.h"
#include "platform/files/paths.h"
#include "platform/ui/window.h"

namespace vellato::desktop {
namespace {

// The first four bytes of every body; a body that starts otherwise is refused.
constexpr char kMagic[4] = {'V', 'H', 'O', '1'};
constexpr uint8_t kPlayFlag = 1;
constexpr char kAccepted = 1;
// How long the running copy waits for a connection's whole message; it
// serves connections side by side, so a peer that stalls holds up nobody.
constexpr int kReceiveMilliseconds = 1000;
// Connections served at once; more wait to be accepted until one ends.
constexpr size_t kMaxConnections = 32;

// Words go in host byte order, since both ends run on one machine. Example: paths {"/a"} with play
// encode as 4 magic bytes, flag 1, count word 1, length word 2 and "/a", 15 bytes in all.
void appendWord(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

bool readWord(std::string_view& in, uint32_t& value) {
  if (in.size() < sizeof value) return false;
  std::memcpy(&value, in.data(), sizeof value);
  in.remove_prefix(sizeof value);
  return true;
}

bool wholePath(std::string_view path) {
  return !path.empty() && path[0] == '/' && path.size() < PATH_MAX && path.find('\0') == std::string_view::npos;
}

using base::monotonicMilliseconds;

// Waits until the socket is ready or the deadline passes.
bool await(int fd, short events, int64_t deadline) {
  for (;;) {
    // The time left is worked out again on each pass, so a poll interrupted by a signal does not
    // extend the deadline; a timed-out poll loops once more and then returns false.
    const int64_t left = deadline - monotonicMilliseconds();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool readAll(int fd, char* bytes, size_t count, int64_t deadline) {
  while (count > 0) {
    if (!await(fd, POLLIN, deadline)) return false;
    const ssize_t got = recv(fd, bytes, count, 0);
    if (got < 0 && errno == EINTR) continue;
    // A result of 0 means the peer closed before every byte came.
    if (got <= 0) return false;
    bytes += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

bool writeAll(int fd, const char* bytes, size_t count, int64_t deadline) {
  while (count > 0) {
    if (!await(fd, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL makes a closed peer an error result instead of a SIGPIPE that would end the
    // process.
    const ssize_t put = send(fd, bytes, count, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

// Only the same user may hand files over, and be handed them.
bool sameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // SO_PEERCRED gives the peer's credentials, and its user id must equal this process's effective
  // user id.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == geteuid();
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminator is copied too; handOverSocketPath refuses paths that would not fit sun_path
  // with it.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// A connected socket to the path, else -1 with errno set.
int connectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = addressOf(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  // errno is saved across close because handOver reads it to tell NoListener from Failed.
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

std::string encodeHandedFiles(const HandedFiles& files) {
  std::string body(kMagic, sizeof kMagic);
  body.push_back(static_cast<char>(files.play ? kPlayFlag : 0));
  appendWord(body, static_cast<uint32_t>(files.paths.size()));
  for (const std::string& path : files.paths) {
    appendWord(body, static_cast<uint32_t>(path.size()));
    body += path;
  }
  return body;
}

bool decodeHandedFiles(std::string_view body, HandedFiles& files) {
  if (body.size() > kMaxHandOverBytes || body.size() < sizeof kMagic + 1 ||
      std::memcmp(body.data(), kMagic, sizeof kMagic) != 0) {
    return false;
  }
  body.remove_prefix(sizeof kMagic);
  const auto flags = static_cast<uint8_t>(body[0]);
  body.remove_prefix(1);
  if ((flags & ~kPlayFlag) != 0) return false;
  uint32_t count = 0;
  if (!readWord(body, count)) return false;
  files.play = (flags & kPlayFlag) != 0;
  files.paths.clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!readWord(body, length) || length > body.size()) return false;
    const std::string_view path = body.substr(0, length);
    if (!wholePath(path)) return false;
    files.paths.emplace_back(path);
    body.remove_prefix(length);
  }
  return body.empty();
}

std::string handOverSocketPath(const char* programName, bool makeFolder) {
  // A name with a slash is refused, so the folder always sits directly in the runtime folder.
  if (programName == nullptr || programName[0] == '\0' || std::strchr(programName, '/') != nullptr) return {};
  const std::string folder = files::joinPath(runtimeFolder(), programName);
  // An existing folder (EEXIST) is accepted here and vetted by the lstat check below.
  if (makeFolder && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // The folder keeps everybody else away from the socket.
  struct stat info {};
  // lstat, so a link in the folder's place is refused. The folder must be owned by the effective
  // user and have no group or other permission bits.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    return {};
  }
  std::string path = files::joinPath(folder, "hand-over");
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

// One connection being served: its message as far as it has come.
struct HandOverListener::Connection {
  int fd = -1;
  int64_t deadline = 0;
  std::string bytes;  // the length word, then the body

  // The bytes still to come: the length word first, then the body it names.
  size_t wanted() const {
    // Reads never go past wanted(), so the length word is complete exactly when bytes reaches
    // four. Example: a word of 10 gives 4 + 10 - 4 = 10 still wanted, then 0 at 14 bytes.
    if (bytes.size() < sizeof(uint32_t)) return sizeof(uint32_t) - bytes.size();
    uint32_t length = 0;
    std::memcpy(&length, bytes.data(), sizeof length);
    return sizeof length + length - bytes.size();
  }
};

HandOverListener::HandOverListener() = default;
HandOverListener::~HandOverListener() { stop(); }

bool HandOverListener::start(const char* programName) {
  // Already listening: nothing to do.
  if (listening()) return true;
  const std::string path = handOverSocketPath(programName, true);
  if (path.empty()) return false;
  struct stat info {};
  // Something other than a socket at the path is neither removed nor replaced. A socket that
  // accepts a connection belongs to a running copy; one that does not is stale and unlinked.
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return false;
    const int other = connectTo(path);
    if (other >= 0) {  // another copy answers there
      close(other);
      return false;
    }
    unlink(path.c_str());  // left by a copy that ended
  }
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(path);
  const bool bound = listenFd_ >= 0 &&
                     bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     listen(listenFd_, 8) == 0;
  if (!bound || !thread_.start([this](std::vector<pollfd>& fds, int& timeout) { return prepare(fds, timeout); },
                               [this](std::span<const pollfd> fds, bool) { return handle(fds); })) {
    // Only a successful bind made the socket file, so only then is there one to remove.
    if (bound) unlink(path.c_str());
    closeFd(listenFd_);
    return false;
  }
  socketPath_ = path;
  return true;
}

void HandOverListener::stop() {
  if (!listening()) return;
  thread_.stop();
  // The thread is stopped first, so open_ is no longer touched by it when the connections are
  // closed here.
  for (const Connection& c : open_) close(c.fd);
  open_.clear();
  unlink(socketPath_.c_str());
  closeFd(listenFd_);
  socketPath_.clear();
  arrived_.clear();  // the program that would have taken them ends
}

void HandOverListener::removeSocket() const {
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

void HandOverListener::announceTo(HWND window, UINT message) { arrived_.announceTo(window, message); }

std::vector<HandedFiles> HandOverListener::take() { return arrived_.take(); }

bool HandOverListener::prepare(std::vector<pollfd>& fds, int& timeout) {
  // Entry 0 is always the listening socket, or -1 at the connection limit so poll ignores it;
  // entry i + 1 is open_[i], which handle relies on.
  fds.push_back({open_.size() < kMaxConnections ? listenFd_ : -1, POLLIN, 0});
  int64_t soonest = -1;
  for (const Connection& c : open_) {
    fds.push_back({c.fd, POLLIN, 0});
    if (soonest < 0 || c.deadline < soonest) soonest = c.deadline;
  }
  // Poll wakes by the soonest deadline, clamped at 0; with no connections, -1 waits until
  // something arrives.
  timeout = soonest < 0 ? -1 : static_cast<int>(std::max<int64_t>(soonest - monotonicMilliseconds(), 0));
  return true;
}

bool HandOverListener::handle(std::span<const pollfd> fds) {
  // Each connection readable is taken as far as it has come; one that has
  // ended, failed, or passed its deadline is closed.
  const int64_t now = monotonicMilliseconds();
  // Walks backwards so an erase never shifts a connection not yet visited. Connections accepted
  // below come after the loop and have no entry in this turn's fds.
  for (size_t i = open_.size(); i-- > 0;) {
    // A connection past its deadline is closed even if this turn's read succeeded.
    const bool done = (fds[i + 1].revents != 0 && !receive(open_[i])) || now >= open_[i].deadline;
    if (!done) continue;
    close(open_[i].fd);
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if ((fds[0].revents & POLLIN) != 0) {
    // Non-blocking, so receive gets EAGAIN instead of stalling the thread on a slow peer. Each
    // connection gets one second from acceptance.
    const int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection >= 0 && sameUser(connection)) {
      open_.push_back(Connection{connection, now + kReceiveMilliseconds, {}});
    } else if (connection >= 0) {
      close(connection);
    }
  }
  return true;
}

bool HandOverListener::receive(Connection& connection) {
  char chunk[64 * 1024];
  for (;;) {
    const size_t wanted = connection.wanted();
    if (wanted == 0) break;
    const ssize_t got = recv(connection.fd, chunk, std::min(wanted, sizeof chunk), 0);
    if (got < 0 && errno == EINTR) continue;
    // The connection stays open and is read again when poll reports more.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;  // the rest is still to come
    if (got <= 0) return false;
    connection.bytes.append(chunk, static_cast<size_t>(got));
    uint32_t length = 0;
    if (connection.bytes.size() == sizeof length) {
      std::memcpy(&length, connection.bytes.data(), sizeof length);
      // A length over the limit ends the connection before any body is read.
      if (length > kMaxHandOverBytes) return false;
    }
  }
  HandedFiles files;
  // The body starts after the length word. A body that fails to decode closes the connection
  // unanswered, so the sender's wait for the answer fails and it reports Failed.
  if (!decodeHandedFiles(std::string_view(connection.bytes).substr(sizeof(uint32_t)), files)) return false;
  arrived_.add(std::move(files));
  // One byte into an empty socket buffer: it never waits.
  [[maybe_unused]] const ssize_t sent = send(connection.fd, &kAccepted, 1, MSG_NOSIGNAL);
  return false;  // served: the connection ends
}

HandOverListener& handOverListener() {
  // One listener for the process, built on first use.
  static HandOverListener listener;
  return listener;
}

HandOverResult handOver(const char* programName, const HandedFiles& files, int timeoutMilliseconds) {
  const std::string path = handOverSocketPath(programName, false);
  // No private folder means nobody can be listening; makeFolder is false, so the sender never
  // creates the folder.
  if (path.empty()) return HandOverResult::NoListener;
  int fd = connectTo(path);
  // No socket file (ENOENT) or a stale one (ECONNREFUSED) means no listener; any other connect
  // error is Failed.
  if (fd < 0) return errno == ENOENT || errno == ECONNREFUSED ? HandOverResult::NoListener : HandOverResult::Failed;
  // One deadline, started after the connection is made, covers both writing the message and
  // waiting for the answer.
  const int64_t deadline = monotonicMilliseconds() + timeoutMilliseconds;
  const std::string body = encodeHandedFiles(files);
  std::string message;
  appendWord(message, static_cast<uint32_t>(body.size()));
  message += body;
  char answer = 0;
  // An oversized body fails before anything is written; sameUser also checks that the listener
  // runs as this user.
  const bool delivered = body.size() <= kMaxHandOverBytes && sameUser(fd) &&
                         writeAll(fd, message.data(), message.size(), deadline) && readAll(fd, &answer, 1, deadline) &&
                         answer == kAccepted;
  closeFd(fd);
  return delivered ? HandOverResult::Delivered : HandOverResult::Failed;
}

}  // namespace vellato::desktop
