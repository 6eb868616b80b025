/*
 * guarded returns the callable's result, or the given failure value for anything thrown; the form
 * without a value still runs the callable and swallows its throw.
 */
#include "platform/base/guarded.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

using vellato::base::guarded;

TEST(Guarded, AnythingThrownBecomesTheFailureValue) {
  EXPECT_EQ(guarded(-1, []() -> int { throw std::bad_alloc(); }), -1);
  EXPECT_EQ(guarded(7, []() -> int { throw 42; }), 7);
  EXPECT_EQ(guarded(-1, [] { return 5; }), 5);
  bool ran = false;
  guarded([&] {
    ran = true;
    throw std::runtime_error("lost");
  });
  EXPECT_TRUE(ran);
}

}  // namespace
