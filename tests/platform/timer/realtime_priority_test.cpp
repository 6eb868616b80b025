// Asking RealtimeKit for real-time priority: what is asked of the service,
// from what it offers, and the quiet fallback where there is no bus.
#include "platform/timer/realtime_priority.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"
#include "support/watchdog.h"

// Declared here so posix_spawnp can hand dbus-daemon the test process's own environment.
extern char** environ;

namespace {

using vellato::timer::askRealtimeKit;
using vellato::timer::RealtimeKitBus;

// Answers askRealtimeKit from fields each case sets, and records what it was asked and what it was
// told to do.
class FakeService final : public RealtimeKitBus {
 public:
  bool readable = true;
  int64_t maxPriority = 20;
  int64_t maxCpuMicros = 200000;
  bool grants = true;
  // Each entry is the property name, a colon and the type character passed in.
  std::vector<std::string> asked;  // properties read, in order
  // One entry per MakeThreadRealtime call, holding the thread and the priority it asked for.
  std::vector<std::pair<uint64_t, uint32_t>> made;

  bool readProperty(const char* name, char type, int64_t& value) override {
    asked.push_back(std::string(name) + ":" + type);
    if (!readable) return false;
    // Only MaxRealtimePriority gets maxPriority. Any other name gets maxCpuMicros, and the only
    // other name read is RTTimeUSecMax.
    value = std::string(name) == "MaxRealtimePriority" ? maxPriority : maxCpuMicros;
    return true;
  }
  bool makeThreadRealtime(uint64_t thread, uint32_t priority) override {
    made.emplace_back(thread, priority);
    // The call is recorded before grants decides the answer, so a refused request still shows up
    // in made.
    return grants;
  }
};

// Both limit setters below write here. Each case clears it before it calls askRealtimeKit.
std::vector<uint64_t> limitsSet;
// Accepts the CPU limit it is given and records it.
bool recordLimit(uint64_t micros) {
  limitsSet.push_back(micros);
  return true;
}
// Refuses the CPU limit it is given, but still records it, so a case can show which limit was
// tried.
bool refuseLimit(uint64_t micros) {
  limitsSet.push_back(micros);
  return false;
}

struct AskCase {
  const char* name;
  bool readable;
  int64_t maxPriority;
  int64_t maxCpuMicros;
  bool grants;
  // Chooses recordLimit when true and refuseLimit when false.
  bool limitAccepted;
  bool expectGranted;
  int expectedPriority;   // asked for; -1 when nothing is asked
  int64_t expectedLimit;  // set; -1 when none is set
};

class RealtimeKitRequest : public ::testing::TestWithParam<AskCase> {};

TEST_P(RealtimeKitRequest, AsksWithinWhatTheServiceOffers) {
  const AskCase& c = GetParam();
  FakeService service;
  service.readable = c.readable;
  service.maxPriority = c.maxPriority;
  service.maxCpuMicros = c.maxCpuMicros;
  service.grants = c.grants;
  limitsSet.clear();
  // Thread 4242 asks for priority 10. The priority requested is the smaller of 10 and maxPriority:
  // with a maximum of 20 it is 10, and with a maximum of 5 it is 5.
  const bool granted = askRealtimeKit(service, 4242, 10, c.limitAccepted ? recordLimit : refuseLimit);
  EXPECT_EQ(granted, c.expectGranted);
  // No limit is tried when the properties cannot be read or when either one offers zero.
  if (c.expectedLimit < 0) {
    EXPECT_TRUE(limitsSet.empty());
  } else {
    EXPECT_EQ(limitsSet, std::vector<uint64_t>{static_cast<uint64_t>(c.expectedLimit)});
  }
  if (c.expectedPriority < 0) {
    EXPECT_TRUE(service.made.empty());
  } else {
    // Exactly one request is made, for the thread that was passed in.
    ASSERT_EQ(service.made.size(), 1u);
    EXPECT_EQ(service.made[0].first, 4242u);
    EXPECT_EQ(service.made[0].second, static_cast<uint32_t>(c.expectedPriority));
    // Both properties are read, priority first, with the bus types i and x.
    EXPECT_EQ(service.asked, (std::vector<std::string>{"MaxRealtimePriority:i", "RTTimeUSecMax:x"}));
  }
}

// LimitCannotBeSet records 200000 but expects no priority request, so the limit is set before the
// thread is made real-time. In Refused, the request for 10 is made after the limit and the answer
// alone gives false. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, RealtimeKitRequest,
    ::testing::Values(AskCase{"Granted", true, 20, 200000, true, true, true, 10, 200000},
                      AskCase{"PriorityLoweredToTheMaximum", true, 5, 200000, true, true, true, 5, 200000},
                      AskCase{"Refused", true, 20, 200000, false, true, false, 10, 200000},
                      AskCase{"NoPriorityOffered", true, 0, 200000, true, true, false, -1, -1},
                      AskCase{"NoCpuTimeOffered", true, 20, 0, true, true, false, -1, -1},
                      AskCase{"PropertiesUnreadable", false, 20, 200000, true, true, false, -1, -1},
                      AskCase{"LimitCannotBeSet", true, 20, 200000, true, false, false, -1, 200000}),
    [](const ::testing::TestParamInfo<AskCase>& p) { return std::string(p.param.name); });

// Where no system bus answers, the request fails quietly and at once.
TEST(RealtimeKitOnSystemBus, NoBusFallsBackQuickly) {
  // The socket sits under a folder that does not exist, so no bus can answer there.
  const vellato::testing::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS",
                                        "unix:path=/nonexistent/vellato-test/system_bus_socket");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(vellato::timer::askRealtimeKitOnSystemBus(1, 10));
  // Under one second shows the failure comes at once and does not wait on a bus timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(TimerScheduling, Names) {
  using vellato::timer::Scheduling;
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::Fifo), "SCHED_FIFO");
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::RealtimeKit), "SCHED_FIFO through RealtimeKit");
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::Normal), "normal priority");
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::NotStarted), "not started");
}

// A RealtimeKit of our own on a private bus (dbus-daemon), put where the
// system bus would be: the real requests reach it and its answers count.
class PrivateRealtimeKit {
 public:
  // The private bus socket is the file "bus" inside the given folder.
  explicit PrivateRealtimeKit(const std::string& folder) : socket_(folder + "/bus") {
    std::string address = "--address=unix:path=" + socket_;
    // --nofork keeps the daemon in the foreground, so daemon_ is the process the destructor
    // signals and reaps. The session configuration listens on the private socket.
    char* argv[] = {const_cast<char*>("dbus-daemon"),
                    const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"),
                    const_cast<char*>("--nopidfile"),
                    address.data(),
                    nullptr};
    // If the spawn fails, ready_ stays false and the test stops at its ASSERT.
    if (posix_spawnp(&daemon_, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) return;
    struct stat info {};
    // Waits up to 500 times 10 ms, about five seconds, for the daemon to create the socket. If the
    // socket still does not exist, sd_bus_start below fails.
    for (int i = 0; i < 500 && stat(socket_.c_str(), &info) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (sd_bus_new(&bus_) < 0) return;
    const std::string busAddress = "unix:path=" + socket_;
    sd_bus_set_address(bus_, busAddress.c_str());
    // As a bus client the connection says Hello first, which it needs before it can own a name.
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    // These are the two properties askRealtimeKit reads, with the same types, and the method it
    // calls. The method is marked unprivileged so an ordinary caller may invoke it.
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_PROPERTY("MaxRealtimePriority", "i", maxPriority, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("RTTimeUSecMax", "x", maxCpuMicros, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_METHOD("MakeThreadRealtime", "tu", "", makeThreadRealtime, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    // Passing this as userdata is how makeThreadRealtime reaches the kit's fields. Calls addressed
    // to the requested name are routed to this connection.
    if (sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/RealtimeKit1", "org.freedesktop.RealtimeKit1", vtable,
                                 this) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.RealtimeKit1", 0) < 0) {
      return;
    }
    // Set only after every step above has succeeded.
    ready_ = true;
    // Handles messages until stop_ is set. When there is no work it waits at most 20000 µs, so a
    // stop is noticed within about 20 ms.
    loop_ = std::thread([this] {
      while (!stop_) {
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        sd_bus_wait(bus_, 20000);
      }
    });
  }
  // The loop thread must be joined before the bus is closed, because it is still using bus_. The
  // daemon is stopped last and waited for.
  ~PrivateRealtimeKit() {
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
    // daemon_ becomes nonzero only through posix_spawnp.
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  std::string address() const { return "unix:path=" + socket_; }

  // These are atomic because the loop thread writes them while the test thread reads them.
  std::atomic<bool> refuse{false};
  std::atomic<uint64_t> thread{0};
  std::atomic<uint32_t> priority{0};
  std::atomic<int> calls{0};

 private:
  // Answers 5, below the 10 the test asks for, so the lowering shows in the recorded priority.
  static int maxPriority(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", int32_t{5});
  }
  static int maxCpuMicros(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "x", int64_t{200000});
  }
  // Reads a 64-bit thread and a 32-bit priority. A malformed call returns -EINVAL without being
  // recorded. Otherwise the call is recorded and counted before refuse picks an AccessDenied error
  // or an empty success reply.
  static int makeThreadRealtime(sd_bus_message* call, void* self, sd_bus_error*) {
    auto* kit = static_cast<PrivateRealtimeKit*>(self);
    uint64_t thread = 0;
    uint32_t priority = 0;
    if (sd_bus_message_read(call, "tu", &thread, &priority) < 0) return -EINVAL;
    kit->thread = thread;
    kit->priority = priority;
    ++kit->calls;
    if (kit->refuse) return sd_bus_reply_method_errorf(call, "org.freedesktop.DBus.Error.AccessDenied", "no");
    return sd_bus_reply_method_return(call, "");
  }

  std::string socket_;
  pid_t daemon_ = 0;
  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread loop_;
};

TEST(RealtimeKitOnSystemBus, RequestsReachTheServiceAndItsAnswerCounts) {
  // A watchdog of 60 is set up for this test.
  vellato::testing::Watchdog watchdog(60);
  vellato::testing::ScratchFolder folder;
  PrivateRealtimeKit kit(folder.path());
  ASSERT_TRUE(kit.ready()) << "dbus-daemon and a private bus";
  const vellato::testing::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", kit.address().c_str());

  // The request asks 10 for thread 4321. The service offers at most 5, so 5 is what it receives.
  EXPECT_TRUE(vellato::timer::askRealtimeKitOnSystemBus(4321, 10));
  EXPECT_EQ(kit.calls.load(), 1);
  EXPECT_EQ(kit.thread.load(), 4321u);
  EXPECT_EQ(kit.priority.load(), 5u) << "lowered to the service's MaxRealtimePriority";
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &limit), 0);
  // This hard limit is read from the test process itself, after the successful request above.
  EXPECT_LE(limit.rlim_max, 200000u) << "the process's real-time CPU limit is within RTTimeUSecMax";

  // The refused request still reaches the service, since the call count rises to 2, yet it reports
  // failure.
  kit.refuse = true;
  EXPECT_FALSE(vellato::timer::askRealtimeKitOnSystemBus(4321, 10));
  EXPECT_EQ(kit.calls.load(), 2);
}

}  // namespace
