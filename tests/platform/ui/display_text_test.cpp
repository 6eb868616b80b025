// Texts shown as UTF-8 when valid, else as Windows-1252.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/display_text.h"

using vellato::platform::displayText;
using vellato::platform::isValidUtf8;
using vellato::platform::validUtf8;

namespace {

// One row of the table: the raw bytes, whether they already form valid UTF-8, and the UTF-8 text
// displayText must give for them; name labels a failing row.
struct Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::string shown;
};

// Valid rows expect the bytes back unchanged. In every invalid row each input byte becomes a
// character of its own, so a malformed sequence (overlong, surrogate, past the last code point,
// cut short) is never read as one code point.
const Case kCases[] = {
    {"plain ASCII", "Play L&ist", true, "Play L&ist"},
    {"empty", "", true, ""},
    {"UTF-8 two bytes", "Caf\xC3\xA9", true, "Caf\xC3\xA9"},
    {"UTF-8 three bytes", "\xE2\x82\xAC 5", true, "\xE2\x82\xAC 5"},
    {"UTF-8 four bytes", "\xF0\x9F\x8E\xB5", true, "\xF0\x9F\x8E\xB5"},
    {"Latin-1 letter", "Caf\xE9", false, "Caf\xC3\xA9"},
    {"1252 euro and quotes", "\x80\x93\x94", false, "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D"},
    {"1252 unassigned byte", "\x81", false, "\xC2\x81"},
    {"overlong slash", "\xC0\xAF", false, "\xC3\x80\xC2\xAF"},
    {"overlong three-byte", "\xE0\x80\xAF", false, "\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
    {"surrogate", "\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
    {"truncated at the end", "ab\xC3", false, "ab\xC3\x83"},
    {"lone continuation", "\xA9", false, "\xC2\xA9"},
};

TEST(DisplayText, ValidUtf8StaysElseWindows1252IsDecoded) {
  for (const Case& c : kCases) {
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
    EXPECT_EQ(displayText(c.bytes), c.shown) << c.name;
    // Whatever the input, the result must itself be valid UTF-8, so nothing malformed leaves the
    // display path.
    EXPECT_TRUE(isValidUtf8(displayText(c.bytes))) << c.name;
  }
}

TEST(DisplayText, EveryByteOfThePageDecodesToValidUtf8) {
  // The whole upper half of the code page, including bytes it leaves unassigned; a lone byte there
  // is never valid UTF-8, so each one goes through the Windows-1252 decode.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string shown = displayText(one);
    EXPECT_TRUE(isValidUtf8(shown)) << b;
    // Any code point from 0x80 up takes at least two bytes in UTF-8, so a one-byte result would
    // mean the byte was passed through raw.
    EXPECT_GE(shown.size(), 2u) << b;
  }
}

// For those that take only UTF-8 (the session bus): valid text as it is,
// each byte that starts no valid sequence as U+FFFD.
TEST(DisplayText, ValidUtf8KeepsValidSequencesAndReplacesEachOtherByte) {
  // Unlike displayText, validUtf8 keeps the valid sequences in a text that also has bad bytes: in
  // the third row the lone byte is replaced while the later valid character stays.
  const struct {
    std::string bytes;
    std::string valid;
  } cases[] = {
      {"Caf\xC3\xA9.mid", "Caf\xC3\xA9.mid"},
      {"bad\xFF\xFE.mid", "bad\xEF\xBF\xBD\xEF\xBF\xBD.mid"},
      {"Caf\xE9 \xC3\xA9", "Caf\xEF\xBF\xBD \xC3\xA9"},
      {"ab\xC3", "ab\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  // The surrogate row yields three replacements because none of its three bytes starts a valid
  // sequence; the cut-short sequence at the end of "ab\xC3" yields one.
  for (const auto& c : cases) {
    EXPECT_EQ(validUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_TRUE(isValidUtf8(validUtf8(c.bytes))) << c.bytes;
  }
}

}  // namespace
