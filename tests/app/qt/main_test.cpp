// The built program as the desktop starts it, before it shows anything:
// without a display, and while another copy runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/module.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace vellato::testing {
namespace {

size_t lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(Main, WithoutADisplayItSaysSoAndEnds) {
  const ScratchFolder home;
  const ChildRun run = runChild({VELLATO_PATH}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                 "VELLATO_PROFILE=" + home.file("vellato.ini")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(home.listing(), "");  // nothing written
}

TEST(Main, ASecondCopySaysSoAndEnds) {
  const ScratchFolder runtime;
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
  // This process is the first copy.
  ASSERT_EQ(GetPreviousInstance("vellato"), 0);
  const ChildRun run = runChild({VELLATO_PATH}, {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime.path(),
                                                 "VELLATO_PROFILE=" + runtime.file("vellato.ini")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find("Vellato is already running"), std::string::npos) << run.err;
  EXPECT_EQ(runtime.listing(), "vellato.lock");
}

}  // namespace
}  // namespace vellato::testing
