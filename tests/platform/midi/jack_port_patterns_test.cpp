/*
 * Tests splitting a comma-separated list of JACK port patterns and choosing ports with them.
 * splitPortPatterns trims blanks and drops empty entries. portsMatching takes the patterns in
 * order and, for each one, the ports in their listed order, adding a port only the first time a
 * pattern matches it. A pattern must match the whole name: `*` is a wildcard, and a backslash
 * makes a bracket literal.
 */
#include "platform/midi/jack_port_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vellato::midi::portsMatching;
using vellato::midi::splitPortPatterns;
using Names = std::vector<std::string>;

TEST(JackPortPatterns, SplitsAtCommasAndTrimsBlanks) {
  struct Case {
    const char* list;
    Names patterns;
  };
  const Case cases[] = {
      {"", {}},
      {" , ,", {}},
      {"synth:in", {"synth:in"}},
      {" a:midi_in , b:* ,,c:x y ", {"a:midi_in", "b:*", "c:x y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitPortPatterns(c.list), c.patterns) << c.list;
}

TEST(JackPortPatterns, MatchesNamesAndPatternsInTheirOrderEachPortOnce) {
  const Names ports = {"midi-monitor:input", "fluid:midi_00", "fluid:midi_01", "a2j:Through [14] (playback)"};
  struct Case {
    Names patterns;
    Names matched;
  };
  const Case cases[] = {
      {{"midi-monitor:input"}, {"midi-monitor:input"}},
      {{"fluid:*"}, {"fluid:midi_00", "fluid:midi_01"}},
      {{"fluid:midi_01", "*"}, {"fluid:midi_01", "midi-monitor:input", "fluid:midi_00", "a2j:Through [14] (playback)"}},
      {{"a2j:Through \\[14\\]*"}, {"a2j:Through [14] (playback)"}},
      {{"nobody:*", "midi-monitor"}, {}},  // a whole name only: no prefix match
  };
  for (const Case& c : cases) EXPECT_EQ(portsMatching(c.patterns, ports), c.matched);
}

}  // namespace
