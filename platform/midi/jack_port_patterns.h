// The ports the JACK MIDI output connects to: a comma-separated list of port
// names or shell patterns (fnmatch), as the profile's JackConnect= or
// tkplay's --jack-connect give it, matched against the server's MIDI input
// ports.
#pragma once
#include <string>
#include <vector>

#include "platform/platform_api.h"

namespace vellato::midi {

// The list in force: the one set for this run (midiJackConnect), else the
// profile's JackConnect=, else none.
VELLATO_PLATFORM_API std::string jackConnectList();
void setJackConnectList(const std::string& list);

// The list's entries, trimmed of surrounding blanks; empty ones are skipped.
VELLATO_PLATFORM_API std::vector<std::string> splitPortPatterns(const std::string& list);

// The ports that some pattern matches, in the patterns' order and, for one
// pattern, in the server's order; each port once.
VELLATO_PLATFORM_API std::vector<std::string> portsMatching(const std::vector<std::string>& patterns,
                                                            const std::vector<std::string>& ports);

}  // namespace vellato::midi
