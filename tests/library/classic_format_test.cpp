/*
 * Checks tonekit::classicFormat, a printf-like formatter that takes a va_list and a buffer size:
 * the conversions it knows, unknown conversions copied through without reading an argument, and
 * output cut short to fit the size it is given.
 */
#include "library/frame/classic_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The size passed may be smaller than the 512-byte buffer, and the returned length must equal the
// length of the text, so it counts what was written: size 5 with 123456 gives "1234" and 4.
std::string format(size_t size, const char* fmt, ...) {
  char out[512];
  va_list values;
  va_start(values, fmt);
  size_t length = tonekit::classicFormat(out, size, fmt, values);
  va_end(values);
  EXPECT_EQ(length, std::string(out).size());
  return out;
}

TEST(ClassicFormat, ConversionsOfTheFailureBoxes) {
  EXPECT_EQ(format(200, "%04X", 2u), "0002");
  EXPECT_EQ(format(200, "%04X", 0xBEEFu), "BEEF");
  // `l` reads a 32-bit value, as the box formats pass one.
  EXPECT_EQ(format(200, "%08lX", uint32_t{0x1F}), "0000001F");
  EXPECT_EQ(format(200, "%08lX", uint32_t{0xFFFFFFFF}), "FFFFFFFF");
  EXPECT_EQ(format(200, "%ld and %d", int32_t{-70000}, 5), "-70000 and 5");
  EXPECT_EQ(format(200, "%-5s|%3c|%u%%", "ab", 'x', 7u), "ab   |  x|7%");
  EXPECT_EQ(format(200, "%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(ClassicFormat, UnknownConversionsReadNoValue) {
  EXPECT_EQ(format(200, "%n%f%d", 3), "%n%f3");
  EXPECT_EQ(format(200, "end %"), "end %");
}

TEST(ClassicFormat, CutsToTheBuffer) {
  std::string long250(250, 'a');
  EXPECT_EQ(format(200, "%s", long250.c_str()), std::string(199, 'a'));
  EXPECT_EQ(format(200, long250.c_str()), std::string(199, 'a'));
  EXPECT_EQ(format(5, "%d", 123456), "1234");
  EXPECT_EQ(format(1, "abc"), "");
  // Width 300 is cut like any text, leaving 199 spaces and no digit.
  EXPECT_EQ(format(200, "%300d", 1), std::string(199, ' '));
}

}  // namespace
