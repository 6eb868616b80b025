/*
 * Scans this process's /proc/self/maps for any line that contains the given substring.
 */
#include "support/mapped_files.h"

#include <fstream>

namespace vellato::testing {

bool isMapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace vellato::testing
