// Real-time scheduling for the timer thread: SCHED_FIFO when the process may
// take it, else through RealtimeKit on the D-Bus system bus (what a desktop
// grants a normal user), else quietly the normal priority.
#pragma once
#include <cstdint>

#include "platform/platform_api.h"

namespace vellato::timer {

enum class Scheduling { NotStarted, Fifo, RealtimeKit, Normal };

// What the timer thread got; NotStarted until its thread has asked.
VELLATO_PLATFORM_API Scheduling timerThreadScheduling();
// "SCHED_FIFO", "SCHED_FIFO through RealtimeKit", "normal priority" or "not started".
VELLATO_PLATFORM_API const char* schedulingName(Scheduling scheduling);

// Called once by the timer thread before its first wait: asks for real-time
// priority for the calling thread and records what it got. Waits at most
// kRealtimeKitTimeoutMicroseconds for the bus.
void becomeRealTime();

constexpr uint64_t kRealtimeKitTimeoutMicroseconds = 200000;
constexpr uint32_t kTimerPriority = 10;

// The two requests made of RealtimeKit, behind an interface so that they can
// be tested without a bus.
class RealtimeKitBus {
 public:
  virtual ~RealtimeKitBus() = default;
  // Reads an integer property of the service: "MaxRealtimePriority" (D-Bus
  // type 'i') or "RTTimeUSecMax" ('x'); false when it cannot.
  virtual bool readProperty(const char* name, char type, int64_t& value) = 0;
  // MakeThreadRealtime(thread id, priority); false when refused.
  virtual bool makeThreadRealtime(uint64_t thread, uint32_t priority) = 0;
};

// Sets the process's real-time CPU limit (RLIMIT_RTTIME, microseconds).
using CpuLimitSetter = bool (*)(uint64_t micros);
bool setRealtimeCpuLimit(uint64_t micros);

// Asks the service for `wanted` priority for `thread`, lowered to its
// MaxRealtimePriority, after limiting the process's real-time CPU time to its
// RTTimeUSecMax (the service refuses a process without that limit). True
// when granted; false, having asked nothing, when the service grants no
// priority or no CPU time.
VELLATO_PLATFORM_API bool askRealtimeKit(RealtimeKitBus& bus, uint64_t thread, uint32_t wanted,
                                         CpuLimitSetter limitCpu);

// askRealtimeKit on the system bus; false, quietly, where there is no bus or no service.
VELLATO_PLATFORM_API bool askRealtimeKitOnSystemBus(uint64_t thread, uint32_t wanted);

}  // namespace vellato::timer
