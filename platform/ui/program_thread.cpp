#include "platform/ui/program_thread.h"

#include <atomic>
#include <thread>

namespace vellato::platform {
namespace {
std::atomic<std::thread::id> owner{};
}

void claimProgramThread() {
  std::thread::id none{};
  owner.compare_exchange_strong(none, std::this_thread::get_id());
}

bool onProgramThread() {
  const std::thread::id id = owner.load();
  return id == std::thread::id{} || id == std::this_thread::get_id();
}

void releaseProgramThread() { owner.store(std::thread::id{}); }

}  // namespace vellato::platform
