// The tests' own SoundFont (tests/data/soundfont, written by
// scripts/make-test-soundfont.py): every test process loads it through
// $VELLATO_SOUNDFONT, so no test hears the machine's SoundFont.
#pragma once
#include <string>

namespace vellato::testing {

std::string testSoundFont();

}  // namespace vellato::testing
