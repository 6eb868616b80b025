// Every test process is hermetic however it is started (by ctest or by
// hand): the profile and state folders are the build tree's, the built-in
// synthesizer loads the tests' own SoundFont (so do the programs the tests
// start), Qt draws offscreen, and the window system runs on the headless
// front-end. Set before main, ahead of anything that reads them.
#include <cstdlib>

#include "platform/headless/headless_frontend.h"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("XDG_CONFIG_HOME", VELLATO_TEST_HOME "/config", 1);
    setenv("XDG_STATE_HOME", VELLATO_TEST_HOME "/state", 1);
    setenv("VELLATO_SOUNDFONT", VELLATO_TEST_SOUNDFONT, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vellato::platform::setFrontEnd(&vellato::platform::headlessFrontEnd());
  }
};

const TestEnvironment testEnvironment;

}  // namespace
