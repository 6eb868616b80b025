// Fixture for window-system tests: every test starts and ends with no
// windows, an empty queue and a fresh headless script.
#pragma once
#include <gtest/gtest.h>

#include "platform/ui/ui_reset.h"

namespace vellato::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { vellato::platform::resetUi(); }
  void TearDown() override { vellato::platform::resetUi(); }
};

}  // namespace vellato::test
