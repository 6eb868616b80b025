// Fixture for window-system tests: every test starts and ends with no
// windows, an empty queue and a fresh headless script.
#pragma once
#include <gtest/gtest.h>

#include "platform/testing/test_api.h"

namespace vellato::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { vellato::testapi::resetUi(); }
  void TearDown() override { vellato::testapi::resetUi(); }
};

}  // namespace vellato::testing
