// Tests of the desktop's session bus run on a bus of their own: the test
// runs again in a child process under dbus-run-session, so no test meets the
// bus of the desktop it runs on.
#pragma once
#include <string>
#include <vector>

namespace vellato::testing {

// At the start of a test: false inside the child on its private bus (the
// test goes on); true in the outer process, after the child ran the test
// (which failed here if it failed there). Skips the test when
// dbus-run-session is missing.
bool ranOnPrivateBus();

// gdbus (glib's bus tool) with these arguments, on the session bus: what it
// printed, without the last line break; "<gdbus failed: ...>" when it failed.
std::string gdbus(const std::vector<std::string>& arguments);
// A property of an MPRIS player, as gdbus prints its value ("'Playing'", "true").
std::string mprisProperty(const std::string& busName, const std::string& interface, const std::string& name);
// An MPRIS player method without arguments ("PlayPause"): what gdbus printed.
std::string mprisCall(const std::string& busName, const std::string& method);

}  // namespace vellato::testing
