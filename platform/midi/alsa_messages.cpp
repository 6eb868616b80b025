// Built into each module that uses the ALSA library.
#include <alsa/asoundlib.h>

#include <mutex>

#include "platform/midi/alsa_port_device.h"

namespace vellato::midi {
namespace {

void discardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(discardAlsaMessage); });
}

}  // namespace vellato::midi
