// The player on the session bus, on a bus of the test's own: what the
// desktop reads, the change signals, and the commands it hands to the
// program's thread.
#include "platform/desktop/media_player_bus.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "support/child_process.h"
#include "support/recording_window.h"
#include "support/scratch_folder.h"
#include "support/session_bus.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

namespace vellato::testing {
namespace {

using desktop::MediaCommand;
using desktop::MediaPlayerBus;
using desktop::PlaybackStatus;
using desktop::PlayerState;

constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";

TEST(MediaPlayerBus, WithoutASessionBusNothingIsServed) {
  const ScratchFolder runtime;
  const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime.file("no-bus")).c_str());
  const ScopedEnv folder("XDG_RUNTIME_DIR", runtime.path().c_str());
  MediaPlayerBus bus;
  EXPECT_FALSE(bus.start("vellatotest", "Vellato", "vellato"));
  EXPECT_FALSE(bus.serving());
  EXPECT_EQ(bus.busName(), "");
  bus.publish(PlayerState{PlaybackStatus::Playing, true, true, 1, "a.mid", 1, 0});  // goes nowhere
}

// The names of the properties in the PropertiesChanged signals a client sees.
class SignalWatcher {
 public:
  SignalWatcher() {
    EXPECT_GE(sd_bus_open_user(&bus_), 0);
    EXPECT_GE(sd_bus_match_signal(bus_, nullptr, nullptr, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged", &SignalWatcher::changed, this),
              0);
  }
  ~SignalWatcher() { sd_bus_flush_close_unref(bus_); }
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // The properties named by the next signal; empty when none comes within 5 s.
  std::vector<std::string> next() {
    names_.clear();
    for (int i = 0; i < 50 && names_.empty(); ++i) {
      while (sd_bus_process(bus_, nullptr) > 0 && names_.empty()) {
      }
      if (names_.empty()) sd_bus_wait(bus_, 100000);
    }
    std::sort(names_.begin(), names_.end());
    return names_;
  }

 private:
  static int changed(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<SignalWatcher*>(userdata);
    const char* interface = nullptr;
    if (sd_bus_message_read(m, "s", &interface) < 0 || std::string(interface) != kPlayer) return 0;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* name = nullptr;
      sd_bus_message_read(m, "s", &name);
      self->names_.emplace_back(name);
      sd_bus_message_skip(m, "v");
      sd_bus_message_exit_container(m);
    }
    return 0;
  }

  sd_bus* bus_ = nullptr;
  std::vector<std::string> names_;
};

class MediaPlayerBusThreadTest : public UiTest {};

TEST_F(MediaPlayerBusThreadTest, TheDesktopReadsThePublishedStateAndHearsOfItsChanges) {
  if (ranOnPrivateBus()) return;
  const Watchdog watchdog(120);
  MediaPlayerBus bus;
  ASSERT_TRUE(bus.start("vellatotest", "Vellato", "vellato"));
  const std::string name = bus.busName();
  ASSERT_EQ(name, "org.mpris.MediaPlayer2.vellatotest");
  EXPECT_EQ(mprisProperty(name, kRoot, "Identity"), "'Vellato'");
  EXPECT_EQ(mprisProperty(name, kRoot, "DesktopEntry"), "'vellato'");
  EXPECT_EQ(mprisProperty(name, kRoot, "CanRaise"), "true");
  EXPECT_EQ(mprisProperty(name, kRoot, "CanQuit"), "false");
  EXPECT_EQ(mprisProperty(name, kPlayer, "CanControl"), "true");
  EXPECT_EQ(mprisProperty(name, kPlayer, "CanSeek"), "true");
  EXPECT_EQ(mprisProperty(name, kPlayer, "PlaybackStatus"), "'Stopped'");
  EXPECT_EQ(mprisProperty(name, kPlayer, "CanPlay"), "false");
  EXPECT_EQ(mprisProperty(name, kPlayer, "Metadata"),
            "{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>}");

  SignalWatcher watcher;
  bus.publish(PlayerState{PlaybackStatus::Playing, true, true, 2, "b c.mid", 7500000, 1250000});
  EXPECT_EQ(watcher.next(),
            (std::vector<std::string>{"CanGoNext", "CanPause", "CanPlay", "Metadata", "PlaybackStatus"}));
  EXPECT_EQ(mprisProperty(name, kPlayer, "PlaybackStatus"), "'Playing'");
  EXPECT_EQ(mprisProperty(name, kPlayer, "CanPause"), "true");
  EXPECT_EQ(mprisProperty(name, kPlayer, "Position"), "int64 1250000");
  EXPECT_EQ(mprisProperty(name, kPlayer, "Metadata"),
            "{'mpris:trackid': <objectpath '/org/vellato/playlist/entry2'>, 'xesam:title': <'b c.mid'>, "
            "'xesam:trackNumber': <2>, 'mpris:length': <int64 7500000>}");
  // Only what changed is announced; a new position is read when asked, not announced.
  bus.publish(PlayerState{PlaybackStatus::Paused, true, true, 2, "b c.mid", 7500000, 2500000});
  EXPECT_EQ(watcher.next(), (std::vector<std::string>{"PlaybackStatus"}));
  bus.publish(PlayerState{PlaybackStatus::Paused, true, true, 2, "b c.mid", 7500000, 3000000});
  bus.publish(PlayerState{PlaybackStatus::Paused, true, false, 2, "b c.mid", 7500000, 3000000});
  EXPECT_EQ(watcher.next(), (std::vector<std::string>{"CanGoNext"}));
  EXPECT_EQ(mprisProperty(name, kPlayer, "Position"), "int64 3000000");
  bus.stop();
  EXPECT_EQ(bus.busName(), "");
  EXPECT_NE(mprisProperty(name, kPlayer, "PlaybackStatus").find("gdbus failed"), std::string::npos);
}

// A file's name may be any bytes; the bus takes only UTF-8: what goes on it
// has each invalid byte replaced, and the properties stay readable.
TEST_F(MediaPlayerBusThreadTest, ATitleThatIsNotUtf8IsReplacedOnTheBusOnly) {
  if (ranOnPrivateBus()) return;
  const Watchdog watchdog(120);
  MediaPlayerBus bus;
  ASSERT_TRUE(bus.start("vellatotest", "Vellato", "vellato"));
  const std::string name = bus.busName();
  SignalWatcher watcher;
  bus.publish(PlayerState{PlaybackStatus::Stopped, true, false, 1, "bad\xFF\xFE.mid", 1000000, 0});
  EXPECT_EQ(watcher.next(), (std::vector<std::string>{"CanPause", "CanPlay", "Metadata"}));
  EXPECT_EQ(mprisProperty(name, kPlayer, "Metadata"),
            "{'mpris:trackid': <objectpath '/org/vellato/playlist/entry1'>, 'xesam:title': "
            "<'bad\xEF\xBF\xBD\xEF\xBF\xBD.mid'>, "
            "'xesam:trackNumber': <1>, 'mpris:length': <int64 1000000>}");
  EXPECT_EQ(mprisProperty(name, kPlayer, "PlaybackStatus"), "'Stopped'");
}

// Calls methods as a desktop client does, without waiting for their answers,
// and collects the answers as they come.
class BusClient {
 public:
  explicit BusClient(std::string player) : player_(std::move(player)) { EXPECT_GE(sd_bus_open_user(&bus_), 0); }
  ~BusClient() { sd_bus_flush_close_unref(bus_); }
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  // `append` adds the call's arguments.
  void call(const char* interface, const char* method, const std::function<int(sd_bus_message*)>& append = {}) {
    sd_bus_message* m = nullptr;
    ASSERT_GE(sd_bus_message_new_method_call(bus_, &m, player_.c_str(), "/org/mpris/MediaPlayer2", interface, method),
              0);
    if (append) {
      ASSERT_GE(append(m), 0);
    }
    ASSERT_GE(sd_bus_call_async(bus_, nullptr, m, &BusClient::answered, this, 10000000), 0);
    sd_bus_message_unref(m);
    ++calls_;
  }
  // Until `count` calls have their answers (or 20 s): the answers, "done" or the error's name, in order.
  const std::vector<std::string>& answers(size_t count) {
    const double until = monotonicSeconds() + 20;
    while (answers_.size() < count && monotonicSeconds() < until) {
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      if (answers_.size() < count) sd_bus_wait(bus_, 100000);
    }
    return answers_;
  }
  size_t calls() const { return calls_; }

 private:
  static int answered(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<BusClient*>(userdata);
    const sd_bus_error* error = sd_bus_message_get_error(m);
    self->answers_.emplace_back(error != nullptr ? error->name : "done");
    return 0;
  }

  std::string player_;
  sd_bus* bus_ = nullptr;
  size_t calls_ = 0;
  std::vector<std::string> answers_;
};

TEST_F(MediaPlayerBusThreadTest, CommandsWaitForTheProgramWhichAnswersWhatItDid) {
  if (ranOnPrivateBus()) return;
  const Watchdog watchdog(120);
  MediaPlayerBus bus;
  ASSERT_TRUE(bus.start("vellatotest", "Vellato", "vellato"));
  const std::string name = bus.busName();
  BusClient client(name);
  // Before the program names its window the commands wait.
  for (const char* method : {"PlayPause", "Play", "Pause", "Stop", "Next"}) client.call(kPlayer, method);
  client.call(kRoot, "Raise");
  client.call(kRoot, "Quit");
  // Quit is not done from the bus: it is answered at once.
  const std::string notDone = desktop::kNotDoneError;
  EXPECT_EQ(client.answers(1), (std::vector<std::string>{"org.freedesktop.DBus.Error.NotSupported"}));
  RecordingWindow window;
  const UINT announce = RegisterWindowMessage("media command test");
  bus.commandTo(window.hwnd(), announce);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 1u);
  const std::vector<MediaCommand> taken = bus.take();
  EXPECT_EQ(taken, (std::vector<MediaCommand>{MediaCommand::PlayPause, MediaCommand::Play, MediaCommand::Pause,
                                              MediaCommand::Stop, MediaCommand::Next, MediaCommand::Raise}));
  for (const MediaCommand command : taken) bus.answer(command, command != MediaCommand::Next);
  EXPECT_EQ(client.answers(7), (std::vector<std::string>{"org.freedesktop.DBus.Error.NotSupported", "done", "done",
                                                         "done", "done", notDone, "done"}));
  // A second player of the same name stands beside the first under a name of its own.
  MediaPlayerBus second;
  ASSERT_TRUE(second.start("vellatotest", "Vellato", "vellato"));
  EXPECT_EQ(second.busName(), name + ".instance" + std::to_string(getpid()));
}

// Seek, SetPosition and OpenUri hand the program what they carry; the
// properties written wait as commands do, the later write in place of the
// earlier; what cannot be done in any state is refused at once.
TEST_F(MediaPlayerBusThreadTest, WhatCommandsCarryAndWrittenPropertiesReachTheProgram) {
  if (ranOnPrivateBus()) return;
  const Watchdog watchdog(120);
  MediaPlayerBus bus;
  ASSERT_TRUE(bus.start("vellatotest", "Vellato", "vellato"));
  const std::string name = bus.busName();
  BusClient client(name);
  client.call(kPlayer, "OpenUri", [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "https://x/a.mid"); });
  client.call(kPlayer, "OpenUri", [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "file:///b%2"); });
  EXPECT_EQ(client.answers(2), (std::vector<std::string>{"org.freedesktop.DBus.Error.NotSupported",
                                                         "org.freedesktop.DBus.Error.NotSupported"}));
  client.call(kPlayer, "Previous");
  client.call(kPlayer, "Seek", [](sd_bus_message* m) { return sd_bus_message_append(m, "x", int64_t{-2500000}); });
  client.call(kPlayer, "SetPosition", [](sd_bus_message* m) {
    return sd_bus_message_append(m, "ox", "/org/vellato/playlist/entry2", int64_t{1500000});
  });
  client.call(kPlayer, "OpenUri",
              [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "file://localhost/songs/a%20b.kar"); });
  // Quit's answer comes after the others are in: the properties are written after them.
  client.call(kRoot, "Quit");
  EXPECT_EQ(client.answers(3).back(), "org.freedesktop.DBus.Error.NotSupported");
  const auto set = [&](const char* property, const char* value) {
    return gdbus({"call", "--session", "--dest", name, "--object-path", "/org/mpris/MediaPlayer2", "--method",
                  "org.freedesktop.DBus.Properties.Set", kPlayer, property, value});
  };
  EXPECT_EQ(set("LoopStatus", "<'Track'>"), "()");
  EXPECT_EQ(set("Shuffle", "<true>"), "()");
  EXPECT_EQ(set("LoopStatus", "<'Playlist'>"), "()");
  EXPECT_NE(set("LoopStatus", "<'Everything'>"), "()");
  const std::vector<MediaCommand> taken = bus.take();
  EXPECT_EQ(taken,
            (std::vector<MediaCommand>{MediaCommand::Previous, MediaCommand::Seek, MediaCommand::SetPosition,
                                       MediaCommand::OpenUri, MediaCommand::SetShuffle, MediaCommand::SetLoopStatus}));
  EXPECT_EQ(bus.arguments(MediaCommand::Seek).number, -2500000);
  EXPECT_EQ(bus.arguments(MediaCommand::SetPosition).number, 1500000);
  EXPECT_EQ(bus.arguments(MediaCommand::SetPosition).text, "/org/vellato/playlist/entry2");
  EXPECT_EQ(bus.arguments(MediaCommand::OpenUri).text, "/songs/a b.kar");
  EXPECT_EQ(bus.arguments(MediaCommand::SetLoopStatus).number, static_cast<int64_t>(desktop::LoopStatus::Playlist));
  EXPECT_EQ(bus.arguments(MediaCommand::SetShuffle).number, 1);
  for (const MediaCommand command : taken) bus.answer(command, command != MediaCommand::Seek);
  const std::string refused = "org.freedesktop.DBus.Error.NotSupported";
  EXPECT_EQ(client.answers(7),
            (std::vector<std::string>{refused, refused, refused, "done", desktop::kNotDoneError, "done", "done"}));
  // What the program did shows, and is announced.
  SignalWatcher watcher;
  PlayerState state;
  state.canGoPrevious = true;
  state.loopStatus = desktop::LoopStatus::Playlist;
  state.shuffle = true;
  bus.publish(state);
  EXPECT_EQ(watcher.next(), (std::vector<std::string>{"CanGoPrevious", "LoopStatus", "Shuffle"}));
  EXPECT_EQ(mprisProperty(name, kPlayer, "LoopStatus"), "'Playlist'");
  EXPECT_EQ(mprisProperty(name, kPlayer, "Shuffle"), "true");
  EXPECT_EQ(mprisProperty(name, kPlayer, "CanSeek"), "true");
  EXPECT_EQ(mprisProperty(name, kRoot, "SupportedUriSchemes"), "['file']");
}

// Any program of the user can flood the player with calls: one of each kind
// waits, the others are answered at once as not done, and the program's
// queue holds one message for all of them.
TEST_F(MediaPlayerBusThreadTest, AFloodOfCallsCostsTheProgramOneMessage) {
  if (ranOnPrivateBus()) return;
  const Watchdog watchdog(120);
  MediaPlayerBus bus;
  ASSERT_TRUE(bus.start("vellatotest", "Vellato", "vellato"));
  RecordingWindow window;
  const UINT announce = RegisterWindowMessage("media command test");
  bus.commandTo(window.hwnd(), announce);
  BusClient client(bus.busName());
  constexpr size_t kEach = 2000;
  for (size_t i = 0; i < kEach; ++i) client.call(kPlayer, "Next");
  for (size_t i = 0; i < kEach; ++i) client.call(kRoot, "Raise");
  const std::vector<std::string> early = client.answers(2 * kEach - 2);
  ASSERT_EQ(early.size(), 2 * kEach - 2);
  EXPECT_EQ(std::count(early.begin(), early.end(), desktop::kNotDoneError), static_cast<long>(2 * kEach - 2));
  EXPECT_EQ(vellato::platform::messageQueue().size(), 1u);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 1u);
  EXPECT_EQ(bus.take(), (std::vector<MediaCommand>{MediaCommand::Next, MediaCommand::Raise}));
  bus.answer(MediaCommand::Next, true);
  bus.answer(MediaCommand::Raise, true);
  const std::vector<std::string> all = client.answers(2 * kEach);
  EXPECT_EQ(std::count(all.begin(), all.end(), "done"), 2);
  // Once taken, the next call waits again and is announced again.
  client.call(kPlayer, "Next");
  for (int i = 0; i < 200 && vellato::platform::messageQueue().size() == 0; ++i) usleep(10000);
  RecordingWindow::pump();
  EXPECT_EQ(window.only({announce}).size(), 2u);
  EXPECT_EQ(bus.take(), (std::vector<MediaCommand>{MediaCommand::Next}));
  bus.answer(MediaCommand::Next, false);
  EXPECT_EQ(client.answers(2 * kEach + 1).back(), desktop::kNotDoneError);
}

}  // namespace
}  // namespace vellato::testing
