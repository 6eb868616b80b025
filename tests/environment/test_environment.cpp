// Every test process is hermetic however it is started (by ctest or by
// hand): the profile and state folders are the build tree's, and Qt draws
// offscreen. Set before main, ahead of anything that reads them.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("XDG_CONFIG_HOME", VELLATO_TEST_HOME "/config", 1);
    setenv("XDG_STATE_HOME", VELLATO_TEST_HOME "/state", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
};

const TestEnvironment testEnvironment;

}  // namespace
