// What the process has mapped: tests that a library is loaded only when it
// is needed look here.
#pragma once
#include <string>

namespace vellato::testing {

// True when a line of /proc/self/maps names `part` (a library's file name).
bool isMapped(const std::string& part);

}  // namespace vellato::testing
