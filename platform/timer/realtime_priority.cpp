/*
 * Gives the calling thread real-time scheduling and records which way it got it. becomeRealTime
 * first tries SCHED_FIFO directly. If the kernel refuses, it opens the D-Bus system bus and reads
 * RealtimeKit's priority and CPU-time ceilings, lowers the process's RLIMIT_RTTIME to that CPU
 * ceiling, and only then asks the service to raise the thread. The outcome goes into an atomic
 * that timerThreadScheduling reads from any thread. A SystemBus lives for one request and closes
 * its connection when it goes out of scope.
 */
#include "platform/timer/realtime_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>

namespace vellato::timer {
namespace {

// Stored with release by becomeRealTime and loaded with acquire, so it reads NotStarted until that
// call has finished.
std::atomic<Scheduling> granted{Scheduling::NotStarted};

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kObject = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

class SystemBus final : public RealtimeKitBus {
 public:
  SystemBus() {
    // On failure bus_ is set back to null, so connected() reports false and the destructor has
    // nothing to close.
    if (sd_bus_open_system(&bus_) < 0) {
      bus_ = nullptr;
      return;
    }
    // Caps every method call on this connection, so a missing or stuck service costs at most
    // 200000 µs per request.
    sd_bus_set_method_call_timeout(bus_, kRealtimeKitTimeoutMicroseconds);
  }
  ~SystemBus() override {
    if (bus_ != nullptr) sd_bus_flush_close_unref(bus_);
  }
  SystemBus(const SystemBus&) = delete;
  SystemBus& operator=(const SystemBus&) = delete;

  bool connected() const { return bus_ != nullptr; }

  bool readProperty(const char* name, char type, int64_t& value) override {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
    int result;
    // An 'i' property is 32-bit on the bus, so it is read into an int32_t and widened; any other
    // type is written straight into the 64-bit value.
    if (type == 'i') {
      int32_t narrow = 0;
      result = sd_bus_get_property_trivial(bus_, kService, kObject, kInterface, name, &error, 'i', &narrow);
      value = narrow;
    } else {
      result = sd_bus_get_property_trivial(bus_, kService, kObject, kInterface, name, &error, type, &value);
    }
    sd_bus_error_free(&error);
    return result >= 0;
  }

  bool makeThreadRealtime(uint64_t thread, uint32_t priority) override {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without the C compound literal
    // Signature "tu" sends the thread id as an unsigned 64-bit value and the priority as an
    // unsigned 32-bit one; the reply message is not kept.
    const int result = sd_bus_call_method(bus_, kService, kObject, kInterface, "MakeThreadRealtime", &error, nullptr,
                                          "tu", thread, priority);
    sd_bus_error_free(&error);
    return result >= 0;
  }

 private:
  sd_bus* bus_ = nullptr;
};

bool takeFifo() {
  sched_param param{};
  param.sched_priority = static_cast<int>(kTimerPriority);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace

Scheduling timerThreadScheduling() { return granted.load(std::memory_order_acquire); }

const char* schedulingName(Scheduling scheduling) {
  switch (scheduling) {
    case Scheduling::Fifo:
      return "SCHED_FIFO";
    case Scheduling::RealtimeKit:
      return "SCHED_FIFO through RealtimeKit";
    case Scheduling::Normal:
      return "normal priority";
    case Scheduling::NotStarted:
      break;
  }
  return "not started";
}

bool setRealtimeCpuLimit(uint64_t micros) {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
  // Only ever lowered: a limit already within the service's is kept.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= micros && limit.rlim_cur <= limit.rlim_max) return true;
  // Both soft and hard limits become micros; an unprivileged process cannot raise a lowered hard
  // limit again.
  limit.rlim_cur = micros;
  limit.rlim_max = micros;
  return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool askRealtimeKit(RealtimeKitBus& bus, uint64_t thread, uint32_t wanted, CpuLimitSetter limitCpu) {
  int64_t maxPriority = 0;
  int64_t maxCpuMicros = 0;
  // Either ceiling unreadable or below 1 returns before the process's CPU limit is touched or
  // anything is requested.
  if (!bus.readProperty("MaxRealtimePriority", 'i', maxPriority) || maxPriority < 1) return false;
  if (!bus.readProperty("RTTimeUSecMax", 'x', maxCpuMicros) || maxCpuMicros < 1) return false;
  if (!limitCpu(static_cast<uint64_t>(maxCpuMicros))) return false;
  // The request never exceeds the service's ceiling: wanted 10 with MaxRealtimePriority 5 asks for
  // 5.
  const uint32_t priority = wanted < maxPriority ? wanted : static_cast<uint32_t>(maxPriority);
  return bus.makeThreadRealtime(thread, priority);
}

bool askRealtimeKitOnSystemBus(uint64_t thread, uint32_t wanted) {
  SystemBus bus;
  return bus.connected() && askRealtimeKit(bus, thread, wanted, setRealtimeCpuLimit);
}

void becomeRealTime() {
  // The least slack the kernel allows: each wake comes at its deadline.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  Scheduling got = Scheduling::Normal;
  // The bus is opened only when the direct SCHED_FIFO request fails, typically for lack of
  // CAP_SYS_NICE or an RLIMIT_RTPRIO allowance.
  if (takeFifo()) {
    got = Scheduling::Fifo;
  } else if (askRealtimeKitOnSystemBus(static_cast<uint64_t>(gettid()), kTimerPriority)) {
    got = Scheduling::RealtimeKit;
  }
  // Stored even when both ways failed, so the recorded value moves from NotStarted to Normal.
  granted.store(got, std::memory_order_release);
}

}  // namespace vellato::timer
