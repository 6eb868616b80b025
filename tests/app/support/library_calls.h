// The library calls the program makes, in order, for tests that compare them
// with tables. The test executable defines the exports it records; each
// records its name and arguments and goes on to the library's own.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace vellato::testing {

// Calls since the last clear, as "_OpenMidi(-1)".
std::vector<std::string> libraryCalls();
// Only the calls to these functions (names without arguments), in order.
std::vector<std::string> libraryCallsTo(std::initializer_list<const char*> names);
void clearLibraryCalls();

}  // namespace vellato::testing
