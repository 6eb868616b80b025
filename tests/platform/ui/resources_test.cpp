// String tables and modules.
#include <gtest/gtest.h>

#include "platform/ui/module.h"
#include "platform/ui/string_table.h"
#include "support/ui_test_fixture.h"

namespace {

class ResourcesTest : public vellato::testing::UiTest {};

const STRINGRESOURCE kStrings[] = {
    {2000, "Acoustic Grand Piano"},
    {2001, "Bright Acoustic Piano"},
    {2200, "Piano"},
    {2201, ""},
};

struct LoadCase {
  UINT id;
  int16_t bufferMax;
  int16_t length;
  const char* text;
};

TEST_F(ResourcesTest, LoadStringCopiesWhatFits) {
  const HINSTANCE app = GetProgramInstance();
  ASSERT_TRUE(RegisterStringTable(app, kStrings, 4));
  const LoadCase cases[] = {
      {2000, 63, 20, "Acoustic Grand Piano"},
      {2001, 7, 6, "Bright"},
      {2200, 6, 5, "Piano"},
      {2200, 1, 0, ""},
      {2201, 63, 0, ""},
      {2199, 63, 0, ""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.id);
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadString(app, c.id, buffer, c.bufferMax), c.length);
    EXPECT_STREQ(buffer, c.text);
  }
  char buffer[8] = "keep";
  EXPECT_EQ(LoadString(app, 2000, buffer, 0), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(LoadString(app, 2000, nullptr, 63), 0);
  EXPECT_EQ(LoadString(static_cast<HINSTANCE>(app + 1), 2000, buffer, 8), 0);  // another module's table
  EXPECT_FALSE(RegisterStringTable(app, nullptr, 3));
}

TEST_F(ResourcesTest, OnlyTheCustomControlLibraryLoads) {
  const HINSTANCE bwcc = LoadLibrary("bwcc.dll");
  ASSERT_GE(bwcc, 32);
  EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\BWCC.DLL"), bwcc);
  EXPECT_EQ(GetModuleUsage(bwcc), 2);
  FreeLibrary(bwcc);
  FreeLibrary(bwcc);
  EXPECT_EQ(GetModuleUsage(bwcc), 0);
  FreeLibrary(bwcc);  // one free too many changes nothing
  EXPECT_EQ(GetModuleUsage(bwcc), 0);
  EXPECT_LT(LoadLibrary("other.dll"), 32);
  EXPECT_LT(LoadLibrary(nullptr), 32);
  EXPECT_EQ(GetModuleUsage(GetProgramInstance()), 1);
  EXPECT_EQ(GetModuleUsage(0x7777), 0);
}

}  // namespace
