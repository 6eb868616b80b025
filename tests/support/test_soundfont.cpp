/*
 * Returns the test SoundFont's path, fixed at build time by VELLATO_SOURCE_DIR.
 */
#include "support/test_soundfont.h"

namespace vellato::testing {

std::string testSoundFont() { return VELLATO_SOURCE_DIR "/tests/data/soundfont/vellato-test.sf2"; }

}  // namespace vellato::testing
