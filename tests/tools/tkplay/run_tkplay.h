// The built tkplay run as a child for the whole-program tests (TKPLAY_PATH
// comes from the build).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace vellato::testing {

// A run that outlasts a minute is killed and fails.
inline ChildRun runTkplay(const std::vector<std::string>& args, ChildSetup setup = {}) {
  std::vector<std::string> argv = {TKPLAY_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  setup.timeoutSeconds = 60;
  const ChildRun run = runChild(argv, setup);
  EXPECT_FALSE(run.timedOut) << "tkplay did not finish";
  return run;
}

}  // namespace vellato::testing
