// Which SoundFont the built-in synthesizer loads (the choice for the
// process, $VELLATO_SOUNDFONT, the profile's, the system's, in that order),
// and what passes for a SoundFont before FluidSynth is asked.
#include "platform/midi/soundfont_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files/profile.h"
#include "platform/midi/midiout.h"
#include "support/scratch_folder.h"
#include "support/test_soundfont.h"

namespace {

using vellato::midi::hasSoundFontForm;
using vellato::midi::soundFontToLoad;
using vellato::midi::systemSoundFont;
using vellato::testing::ScopedEnv;
using vellato::testing::ScratchFolder;

TEST(SoundFontChoice, TheProcessThenTheEnvironmentThenTheProfileThenTheSystem) {
  ScratchFolder folder;
  ScopedEnv profile("VELLATO_PROFILE", folder.file("vellato.ini").c_str());
  struct Case {
    const char* chosen;
    const char* environment;  // null: unset
    const char* inProfile;    // null: no key
    std::string expected;     // empty: the system's
  };
  const Case cases[] = {
      {"/a.sf2", "/b.sf2", "/c.sf2", "/a.sf2"},
      {"", "/b.sf2", "/c.sf2", "/b.sf2"},
      {"", "", "/c.sf2", "/c.sf2"},  // set but empty counts as unset
      {"", nullptr, "/c.sf2", "/c.sf2"},
      {"", nullptr, nullptr, ""},
      {"", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv environment("VELLATO_SOUNDFONT", c.environment);
    WriteProfileString(MIDI_MAPPER_PROFILE_SECTION, SYNTH_SOUNDFONT_PROFILE_KEY, c.inProfile);
    const std::string expected = c.expected.empty() ? systemSoundFont() : c.expected;
    EXPECT_EQ(soundFontToLoad(c.chosen), expected)
        << c.chosen << " | " << (c.environment != nullptr ? c.environment : "unset") << " | "
        << (c.inProfile != nullptr ? c.inProfile : "none");
  }
}

TEST(SoundFontChoice, OnlyARegularFileThatBeginsAsASoundFontPasses) {
  ScratchFolder folder;
  folder.write("short.sf2", std::string("RIFF\x04\0\0\0sfb", 11));
  folder.write("dls.sf2", std::string("RIFF\x04\0\0\0DLS ", 12));
  folder.write("form.sf2", std::string("RIFF\x04\0\0\0sfbk", 12));  // the form is all that is looked at
  ASSERT_EQ(mkfifo(folder.file("pipe.sf2").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool passes;
  };
  const Case cases[] = {
      {vellato::testing::testSoundFont(), true}, {folder.file("form.sf2"), true},  {folder.file("short.sf2"), false},
      {folder.file("dls.sf2"), false},           {folder.file("pipe.sf2"), false},  // never waited on
      {folder.file("missing.sf2"), false},       {folder.path(), false},           {"", false}};
  for (const Case& c : cases) EXPECT_EQ(hasSoundFontForm(c.path), c.passes) << c.path;
}

}  // namespace
