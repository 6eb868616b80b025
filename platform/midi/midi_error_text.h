// The classic MIDI output error numbers in words, for a line a person reads
// ("error 0006: no driver").
#pragma once
#include <string>

#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::platform {

VELLATO_PLATFORM_API std::string midiOutErrorText(UINT code);

}  // namespace vellato::platform
