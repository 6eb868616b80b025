// The string table of instrument and group names, as the program registers
// it: every program and group has its name, spelled as the program shows it.
#include <gtest/gtest.h>

#include <string>

#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/ui/module.h"
#include "platform/ui/string_table.h"

namespace vellato::testing {
namespace {

using InstrumentNames = ProgramTest;

std::string Name(UINT id) {
  char text[64] = "";
  LoadString(GetProgramInstance(), id, text, sizeof text);
  return text;
}

TEST_F(InstrumentNames, EveryProgramAndGroupHasItsName) {
  struct Known {
    UINT id;
    const char* name;
  };
  // The ends of the table, and the spellings a tidier hand would "correct".
  const Known known[] = {
      {kInstrumentNames + 0, "Acoustic Grand Piano"},
      {kInstrumentNames + 18, "Rock Organ"},
      {kInstrumentNames + 21, "Accordian"},
      {kInstrumentNames + 29, "OverDriven Guitar"},
      {kInstrumentNames + 41, "Viola"},
      {kInstrumentNames + 53, "Voice Ooos"},
      {kInstrumentNames + 56, "Trumpt"},
      {kInstrumentNames + 82, "Lead 3 (caliope lead)"},
      {kInstrumentNames + 83, "Lead 4 (chiff Lead)"},
      {kInstrumentNames + 87, "Lead 8 (brass + lead)"},
      {kInstrumentNames + 89, "pad 2 (warm)"},
      {kInstrumentNames + 114, "SteelDrums"},
      {kInstrumentNames + 127, "Gunshot"},
      {kGroupNames + 0, "Piano"},
      {kGroupNames + 1, "Chromatic Percussion"},
      {kGroupNames + 15, "Sound Effects"},
  };
  for (const Known& k : known) EXPECT_EQ(Name(k.id), k.name) << k.id;
  for (UINT p = 0; p < 128; ++p) EXPECT_FALSE(Name(kInstrumentNames + p).empty()) << p;
  for (UINT g = 0; g < 16; ++g) EXPECT_FALSE(Name(kGroupNames + g).empty()) << g;
  EXPECT_EQ(Name(kInstrumentNames + 128), "");
  EXPECT_EQ(Name(kGroupNames + 16), "");
}

}  // namespace
}  // namespace vellato::testing
