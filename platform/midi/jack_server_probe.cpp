/*
 * Probes for a JACK server by opening and at once closing a client. This runs on a detached
 * thread, so the caller waits no longer than its timeout. libjack's messages are also kept off
 * stderr, once per process.
 */
#include "platform/midi/jack_server_probe.h"

#include <errno.h>
#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vellato::midi {
namespace {

void ignoreJackMessage(const char*) {}

}  // namespace

void silenceJackLibrary() {
  static std::once_flag once;
  // call_once installs the handlers a single time, however many threads or callers ask.
  std::call_once(once, [] {
    jack_set_error_function(ignoreJackMessage);
    jack_set_info_function(ignoreJackMessage);
  });
}

bool jackServerRuns(const std::string& clientName, int timeoutMilliseconds) {
  silenceJackLibrary();
  // Asked on a thread of its own, so a server that hangs cannot stall the
  // caller; the thread is left to end when the server answers.
  struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool given = false;
    bool runs = false;
  };
  // Shared, because the detached thread may outlive this call and still writes the answer.
  auto answer = std::make_shared<Answer>();
  std::thread([answer, clientName] {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client != nullptr) jack_client_close(client);
    std::lock_guard<std::mutex> lock(answer->mutex);
    answer->given = true;
    answer->runs = client != nullptr;
    answer->ready.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(answer->mutex);
  // The predicate covers spurious wakes and an answer given before the wait began.
  answer->ready.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [&] { return answer->given; });
  // On a timeout `given` stays false, so a server that answers later still counts as not running
  // here.
  return answer->given && answer->runs;
}

std::string jackClientName() {
  // The GNU basename of argv[0]; "vellato" when it is empty.
  const char* program = program_invocation_short_name;
  return program != nullptr && program[0] != '\0' ? program : "vellato";
}

}  // namespace vellato::midi
