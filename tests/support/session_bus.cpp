/*
 * Reruns the current test in a child process under dbus-run-session so that it meets only a
 * private session bus, and wraps gdbus for talking to MPRIS players there. ranOnPrivateBus tells
 * the child from the outer process by a marker variable that only the outer process sets. The
 * outer process narrows the rerun to the one test and reports the child's exit status and output.
 * mprisProperty and mprisCall build gdbus call arguments against the named player's
 * /org/mpris/MediaPlayer2 object.
 */
#include "support/session_bus.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include "support/child_process.h"

namespace vellato::testing {
namespace {

constexpr const char* kMarker = "VELLATO_ON_PRIVATE_BUS";
constexpr const char* kRunSession = "/usr/bin/dbus-run-session";
constexpr const char* kGdbus = "/usr/bin/gdbus";

}  // namespace

bool ranOnPrivateBus() {
  // The marker is set only in the child's environment, so its presence means this process already
  // runs on the private bus and the test body should go on.
  if (std::getenv(kMarker) != nullptr) return false;
  if (access(kRunSession, X_OK) != 0 || access(kGdbus, X_OK) != 0) {
    ADD_FAILURE() << "dbus-run-session and gdbus are missing (scripts/install-deps.sh installs them)";
    return true;
  }
  char self[PATH_MAX] = {};
  // At most one byte less than the buffer is read, and the zeroed array keeps the path terminated.
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    ADD_FAILURE() << "the test program's path is unknown";
    return true;
  }
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  const ChildRun run = runChild({kRunSession, "--", self, filter}, {std::string(kMarker) + "=1"});
  EXPECT_EQ(run.status, 0) << "the test failed on its private bus:\n" << run.out << run.err;
  return true;
}

std::string gdbus(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {kGdbus};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ChildRun run = runChild(argv);
  // A failure comes back as text rather than an empty string, so a test comparing the result shows
  // gdbus's error output in its failure message.
  if (run.status != 0) return "<gdbus failed: " + run.err + ">";
  std::string out = run.out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string mprisProperty(const std::string& busName, const std::string& interface, const std::string& name) {
  std::string value = gdbus({"call", "--session", "--dest", busName, "--object-path", "/org/mpris/MediaPlayer2",
                             "--method", "org.freedesktop.DBus.Properties.Get", interface, name});
  // "(<'Playing'>,)" -> "'Playing'"
  if (value.starts_with("(<") && value.ends_with(">,)")) value = value.substr(2, value.size() - 5);
  return value;
}

std::string mprisCall(const std::string& busName, const std::string& method) {
  return gdbus({"call", "--session", "--dest", busName, "--object-path", "/org/mpris/MediaPlayer2", "--method",
                "org.mpris.MediaPlayer2.Player." + method});
}

}  // namespace vellato::testing
