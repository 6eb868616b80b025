/*
 * Supplies the JACK connect list and turns it into the ports to connect. A list set for this run
 * wins over the profile's key. splitPortPatterns cuts the list at commas and trims blanks, and
 * portsMatching keeps each server port that some pattern matches by fnmatch.
 */
#include "platform/midi/jack_port_patterns.h"

#include <fnmatch.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/files/profile.h"
#include "platform/midi/midiout.h"

namespace vellato::midi {

namespace {

std::mutex listMutex;
std::optional<std::string> listForThisRun;  // guarded by listMutex

}  // namespace

std::string jackConnectList() {
  {
    std::lock_guard<std::mutex> lock(listMutex);
    // Once set, even to an empty string, this run's list is returned and the profile is not read.
    if (listForThisRun) return *listForThisRun;
  }
  // The profile value is read into a fixed 1024-byte buffer.
  char list[1024] = "";
  GetProfileString(MIDI_MAPPER_PROFILE_SECTION, JACK_CONNECT_PROFILE_KEY, "", list, sizeof list);
  return list;
}

void setJackConnectList(const std::string& list) {
  std::lock_guard<std::mutex> lock(listMutex);
  listForThisRun = list;
}

std::vector<std::string> splitPortPatterns(const std::string& list) {
  std::vector<std::string> patterns;
  std::size_t start = 0;
  // `<=` visits the segment after the last comma too. "a, ,b" gives "a" and "b": the middle
  // segment has no non-blank before its comma, and an empty list yields nothing.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::size_t first = list.find_first_not_of(" \t", start);
    if (first != std::string::npos && first < comma) {
      // A non-blank exists at `first` before `comma`, so `last` is always found and is at least
      // `first`.
      const std::size_t last = list.find_last_not_of(" \t", comma - 1);
      patterns.push_back(list.substr(first, last - first + 1));
    }
    start = comma + 1;
  }
  return patterns;
}

std::vector<std::string> portsMatching(const std::vector<std::string>& patterns,
                                       const std::vector<std::string>& ports) {
  std::vector<std::string> matched;
  for (const std::string& pattern : patterns) {
    for (const std::string& port : ports) {
      // With flags 0, '*' matches any characters, ':' and '/' included.
      if (fnmatch(pattern.c_str(), port.c_str(), 0) != 0) continue;
      // The linear check keeps each port once, at the place of the first pattern that matched it.
      if (std::find(matched.begin(), matched.end(), port) == matched.end()) matched.push_back(port);
    }
  }
  return matched;
}

}  // namespace vellato::midi
