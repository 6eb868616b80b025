// Asking RealtimeKit for real-time priority: what is asked of the service,
// from what it offers, and the quiet fallback where there is no bus.
#include "platform/timer/realtime_priority.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using vellato::timer::askRealtimeKit;
using vellato::timer::RealtimeKitBus;

// Fake bus: it logs each property read as "name:type" and each thread promotion, and answers from
// its public fields so each table row can set what the service offers.
class FakeService final : public RealtimeKitBus {
 public:
  bool readable = true;
  int64_t maxPriority = 20;
  int64_t maxCpuMicros = 200000;
  bool grants = true;
  std::vector<std::string> asked;  // properties read, in order
  std::vector<std::pair<uint64_t, uint32_t>> made;

  bool readProperty(const char* name, char type, int64_t& value) override {
    asked.push_back(std::string(name) + ":" + type);
    if (!readable) return false;
    // Any name other than MaxRealtimePriority gets the CPU-time figure, which is enough because
    // only these two properties are expected.
    value = std::string(name) == "MaxRealtimePriority" ? maxPriority : maxCpuMicros;
    return true;
  }
  bool makeThreadRealtime(uint64_t thread, uint32_t priority) override {
    made.emplace_back(thread, priority);
    return grants;
  }
};

// The limit setters are plain functions picked by a conditional expression, so they cannot capture
// state; they record into this global, which each case clears first.
std::vector<uint64_t> limitsSet;
bool recordLimit(uint64_t micros) {
  limitsSet.push_back(micros);
  return true;
}
bool refuseLimit(uint64_t micros) {
  limitsSet.push_back(micros);
  return false;
}

// One row: what the fake offers, whether setting the limit succeeds, and the expected outcome; -1
// marks that nothing is asked or set.
struct AskCase {
  const char* name;
  bool readable;
  int64_t maxPriority;
  int64_t maxCpuMicros;
  bool grants;
  bool limitAccepted;
  bool expectGranted;
  int expectedPriority;     // asked for; -1 when nothing is asked
  int64_t expectedLimit;    // set; -1 when none is set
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
  // Thread 4242 asks for priority 10.
  const bool granted = askRealtimeKit(service, 4242, 10, c.limitAccepted ? recordLimit : refuseLimit);
  EXPECT_EQ(granted, c.expectGranted);
  if (c.expectedLimit < 0) {
    EXPECT_TRUE(limitsSet.empty());
  } else {
    // The offered RTTimeUSecMax, 200000 microseconds, is set exactly once.
    EXPECT_EQ(limitsSet, std::vector<uint64_t>{static_cast<uint64_t>(c.expectedLimit)});
  }
  if (c.expectedPriority < 0) {
    EXPECT_TRUE(service.made.empty());
  } else {
    ASSERT_EQ(service.made.size(), 1u);
    EXPECT_EQ(service.made[0].first, 4242u);
    EXPECT_EQ(service.made[0].second, static_cast<uint32_t>(c.expectedPriority));
    // The priority (D-Bus type "i", 32-bit) is read before the time limit ("x", 64-bit).
    EXPECT_EQ(service.asked, (std::vector<std::string>{"MaxRealtimePriority:i", "RTTimeUSecMax:x"}));
  }
}

// Traced: "PriorityLoweredToTheMaximum" asks 10 against a maximum of 5 and is granted at 5;
// "LimitCannotBeSet" tries to set 200000, the setter refuses, and so no promotion is asked for and
// the result is false.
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
  // The value is copied because setenv may invalidate the pointer getenv returned.
  const char* saved = getenv("DBUS_SYSTEM_BUS_ADDRESS");
  const std::string previous = saved != nullptr ? saved : "";
  // The socket path does not exist, so connecting fails at once instead of waiting; the one-second
  // bound below checks that.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vellato-test/system_bus_socket", 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(vellato::timer::askRealtimeKitOnSystemBus(1, 10));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Restore the variable, or remove it if it was unset, so later tests see the original
  // environment.
  if (saved != nullptr) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", previous.c_str(), 1);
  } else {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
}

TEST(TimerScheduling, Names) {
  using vellato::timer::Scheduling;
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::Fifo), "SCHED_FIFO");
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::RealtimeKit), "SCHED_FIFO through RealtimeKit");
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::Normal), "normal priority");
  EXPECT_STREQ(vellato::timer::schedulingName(Scheduling::NotStarted), "not started");
}

}  // namespace
