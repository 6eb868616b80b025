// One copy per user: the message a later copy hands over, the private folder
// of the socket, and the listener with real sockets (a socket left behind by
// a copy that ended, a peer that sends nonsense, a peer of another user).
#include "platform/desktop/file_hand_over.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/scratch_folder.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

namespace vellato::testing {
namespace {

using desktop::decodeHandedFiles;
using desktop::encodeHandedFiles;
using desktop::HandedFiles;
using desktop::handOver;
using desktop::HandOverListener;
using desktop::HandOverResult;
using desktop::handOverSocketPath;

constexpr const char* kName = "vellato-test";

std::string word(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

TEST(HandedFilesMessage, ComesBackAsItWasSent) {
  for (const HandedFiles& files :
       {HandedFiles{}, HandedFiles{{}, true},
        HandedFiles{{"/a/b c.mid", "/x/\xC3\xA9.vlq", std::string(PATH_MAX - 1, '/')}, false}}) {
    HandedFiles back{{"/left/over.mid"}, !files.play};
    ASSERT_TRUE(decodeHandedFiles(encodeHandedFiles(files), back));
    EXPECT_EQ(back, files);
  }
}

struct BadBody {
  const char* name;
  std::string body;
};

class HandedFilesRefused : public ::testing::TestWithParam<BadBody> {};

TEST_P(HandedFilesRefused, AnythingButAWholeMessageOfWholePaths) {
  HandedFiles files;
  EXPECT_FALSE(decodeHandedFiles(GetParam().body, files));
}

const std::string kHead = std::string("VHO1") + '\0';
INSTANTIATE_TEST_SUITE_P(
    Bodies, HandedFilesRefused,
    ::testing::Values(BadBody{"Empty", ""}, BadBody{"OtherMark", "VHO2" + std::string(1, '\0') + word(0)},
                      BadBody{"UnknownFlag", "VHO1" + std::string(1, '\2') + word(0)}, BadBody{"NoCount", kHead},
                      BadBody{"MoreCountedThanSent", kHead + word(2) + word(2) + "/a"},
                      BadBody{"PathPastTheEnd", kHead + word(1) + word(10) + "/a"},
                      BadBody{"RelativePath", kHead + word(1) + word(5) + "a.mid"},
                      BadBody{"EmptyPath", kHead + word(1) + word(0)},
                      BadBody{"ZeroInPath", kHead + word(1) + word(3) + std::string("/a\0", 3)},
                      BadBody{"PathTooLong", kHead + word(1) + word(PATH_MAX) + std::string(PATH_MAX, '/')},
                      BadBody{"BytesLeftOver", kHead + word(1) + word(2) + "/a" + "x"}),
    [](const ::testing::TestParamInfo<BadBody>& c) { return c.param.name; });

class HandOverThreadTest : public UiTest {
 protected:
  ScratchFolder runtime;
  ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path().c_str()};
  Watchdog watchdog{60};
};

TEST_F(HandOverThreadTest, TheSocketLivesInAFolderOnlyTheUserEnters) {
  EXPECT_EQ(handOverSocketPath(kName, false), "") << "no folder yet";
  const std::string path = handOverSocketPath(kName, true);
  EXPECT_EQ(path, runtime.file(std::string(kName) + "/hand-over"));
  struct stat info {};
  ASSERT_EQ(stat(runtime.file(kName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Opened to others, the folder is not used.
  chmod(runtime.file(kName).c_str(), 0755);
  EXPECT_EQ(handOverSocketPath(kName, true), "");
  // Nor a link to a folder.
  ASSERT_EQ(mkdir(runtime.file("elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink(runtime.file("elsewhere").c_str(), runtime.file("linked").c_str()), 0);
  EXPECT_EQ(handOverSocketPath("linked", true), "");
  EXPECT_EQ(handOverSocketPath("a/b", true), "");
  // A path a socket cannot have.
  const ScopedEnv deep("XDG_RUNTIME_DIR", (runtime.path() + "/" + std::string(120, 'd')).c_str());
  EXPECT_EQ(handOverSocketPath(kName, false), "");
}

TEST_F(HandOverThreadTest, FilesReachTheListenerAndAreAnnouncedToTheProgramThread) {
  EXPECT_EQ(handOver(kName, {{"/a.mid"}, false}, 1000), HandOverResult::NoListener);
  HandOverListener listener;
  ASSERT_TRUE(listener.start(kName));
  // Before the program names its window the files wait, and are announced when it does.
  const HandedFiles first{{"/songs/one.mid", "/songs/list.vlq"}, true};
  ASSERT_EQ(handOver(kName, first, 5000), HandOverResult::Delivered);
  RecordingWindow window;
  const UINT announce = RegisterWindowMessage("hand-over test");
  listener.announceTo(window.hwnd(), announce);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 1u);
  // Until the program takes them, more arrivals add no message of their own.
  const HandedFiles second{{}, false};  // only: come to the front
  ASSERT_EQ(handOver(kName, second, 5000), HandOverResult::Delivered);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 1u);
  EXPECT_EQ(listener.take(), (std::vector<HandedFiles>{first, second}));
  EXPECT_TRUE(listener.take().empty());
  const HandedFiles third{{"/songs/three.mid"}, false};
  ASSERT_EQ(handOver(kName, third, 5000), HandOverResult::Delivered);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 2u);
  // Left for later by the program, they are announced again when it asks.
  listener.announceTo(window.hwnd(), announce);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 3u);
  EXPECT_EQ(listener.take(), (std::vector<HandedFiles>{third}));
  // A second listener for the same program finds the first one answering.
  HandOverListener other;
  EXPECT_FALSE(other.start(kName));
  listener.stop();
  EXPECT_EQ(runtime.listing(), kName);
  EXPECT_EQ(runtime.read(std::string(kName) + "/hand-over"), "") << "the socket goes with the listener";
  EXPECT_EQ(handOver(kName, first, 1000), HandOverResult::NoListener);
}

// A socket file with nobody behind it, as a copy that was killed leaves it.
void leaveDeadSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  close(fd);
}

TEST_F(HandOverThreadTest, ASocketLeftByACopyThatEndedIsReplaced) {
  const std::string path = handOverSocketPath(kName, true);
  leaveDeadSocket(path);
  EXPECT_EQ(handOver(kName, {{"/a.mid"}, false}, 1000), HandOverResult::NoListener) << "refused: nobody listens";
  HandOverListener listener;
  ASSERT_TRUE(listener.start(kName));
  EXPECT_EQ(handOver(kName, {{"/a.mid"}, false}, 5000), HandOverResult::Delivered);
  EXPECT_EQ(listener.take().size(), 1u);
}

TEST_F(HandOverThreadTest, SomethingElseAtTheSocketsPlaceIsLeftAlone) {
  ASSERT_NE(handOverSocketPath(kName, true), "");
  runtime.write(std::string(kName) + "/hand-over", "not a socket");
  HandOverListener listener;
  EXPECT_FALSE(listener.start(kName));
  EXPECT_EQ(runtime.read(std::string(kName) + "/hand-over"), "not a socket");
}

// Connects and sends raw bytes, then closes.
void sendRaw(const std::string& path, const std::string& bytes) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

TEST_F(HandOverThreadTest, APeerThatSendsNonsenseHandsNothingOverAndTheNextIsServed) {
  HandOverListener listener;
  ASSERT_TRUE(listener.start(kName));
  const std::string path = handOverSocketPath(kName, false);
  sendRaw(path, word(3) + "abc");                                              // no message
  sendRaw(path, word(static_cast<uint32_t>(desktop::kMaxHandOverBytes + 1)));  // too long
  sendRaw(path, word(100) + "VHO1");                                           // cut short
  const std::string body = encodeHandedFiles({{"relative.mid"}, false});
  sendRaw(path, word(static_cast<uint32_t>(body.size())) + body);
  EXPECT_EQ(handOver(kName, {{"/good.mid"}, false}, 5000), HandOverResult::Delivered);
  EXPECT_EQ(listener.take(), (std::vector<HandedFiles>{{{"/good.mid"}, false}}));
}

// A connected socket to the path that sends nothing (or the start of a message), as a stalled peer.
int connectIdle(const std::string& path, const std::string& start = {}) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  if (!start.empty()) {
    EXPECT_EQ(send(fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
  }
  return fd;
}

// Connections are served side by side: peers that stall (idle, or stopped
// halfway through a message) hold up no other, and each is let go after a
// short deadline.
TEST_F(HandOverThreadTest, StalledPeersHoldUpNobodyAndAreLetGo) {
  HandOverListener listener;
  ASSERT_TRUE(listener.start(kName));
  const std::string path = handOverSocketPath(kName, false);
  const std::string body = encodeHandedFiles({{"/stalled.mid"}, false});
  std::vector<int> stalled;
  for (int i = 0; i < 8; ++i) stalled.push_back(connectIdle(path, i % 2 == 0 ? "" : word(100) + body.substr(0, 5)));
  EXPECT_EQ(handOver(kName, {{"/song.mid"}, false}, 1000), HandOverResult::Delivered);
  EXPECT_EQ(listener.take(), (std::vector<HandedFiles>{{{"/song.mid"}, false}}));
  for (const int fd : stalled) {
    char byte = 0;
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "the listener hangs up on a stalled peer";
    close(fd);
  }
  // More stalled peers than it serves at once only make the next wait its turn.
  stalled.clear();
  for (int i = 0; i < 40; ++i) stalled.push_back(connectIdle(path));
  EXPECT_EQ(handOver(kName, {{"/later.mid"}, true}, 5000), HandOverResult::Delivered);
  for (const int fd : stalled) close(fd);
  EXPECT_EQ(listener.take(), (std::vector<HandedFiles>{{{"/later.mid"}, true}}));
}

TEST_F(HandOverThreadTest, AnotherUsersPeerHandsNothingOver) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can be another user for a moment";
  HandOverListener listener;
  ASSERT_TRUE(listener.start(kName));
  // Open the way for the other user, as a careless folder would.
  chmod(runtime.path().c_str(), 0755);
  chmod(runtime.file(kName).c_str(), 0755);
  const std::string path = runtime.file(std::string(kName) + "/hand-over");
  chmod(path.c_str(), 0777);
  const std::string body = encodeHandedFiles({{"/theirs.mid"}, true});
  const pid_t child = fork();
  if (child == 0) {
    if (setresuid(65534, 65534, 65534) != 0) _exit(3);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(4);
    const std::string message = word(static_cast<uint32_t>(body.size())) + body;
    if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(message.size())) {
      _exit(errno == EPIPE || errno == ECONNRESET ? 0 : 5);  // hung up before it all went
    }
    char answer = 0;
    _exit(recv(fd, &answer, 1, 0) == 1 ? 6 : 0);  // no answer: the listener hung up
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_TRUE(listener.take().empty());
  chmod(runtime.path().c_str(), 0700);
}

}  // namespace
}  // namespace vellato::testing
