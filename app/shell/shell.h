// The program's entry, its one message loop and the hidden running window
// that starts the library and stands for the program while it is an icon.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

// Commands to the running window (WM_COMMAND, lParam 0).
inline constexpr WPARAM kStartCommand = 121;      // start the library and the output, then show the panel
inline constexpr WPARAM kShowPanelCommand = 120;  // show the control panel
inline constexpr const char* kRunningClass = "MidiRunningClass";

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR commandLine, int16_t showState);
// Offers one message to the modeless dialogs (panel, track, voice, lyrics,
// channels, in that order), else translates and dispatches it.
LRESULT RouteMessage(MSG* msg);

BOOL RegisterRunningClass(HINSTANCE instance);
BOOL CreateRunningWindow();
LRESULT MIDIRUNNINGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- How the program ends ----------------------------------------------------

// SIGINT, SIGTERM and SIGHUP: the first asks the running window to end the
// program by its close sequence (the process then ends with the signal's
// status, platform/process/end_signals.h); a second hurries: every note
// released, the device reset and closed, the hand-over socket removed.
void WatchEndSignals();
// The window the first signal's request goes to (0: none yet, or no more).
void EndSignalsTo(HWND window);
// Whether `msg` is that request.
BOOL EndRequested(UINT msg);

// --- The program on the desktop ---------------------------------------------

// What the command line asks for. Files are whole paths, in the order given.
struct CommandLine {
  std::vector<std::string> files;
  bool play = false;   // --play
  bool help = false;   // --help
  std::string error;   // what is wrong with the line; empty when it is usable
};
extern const char kUsage[];
// argv[0] is the program; relative names are found from `folder` (empty:
// unknown). "--" ends the options.
CommandLine ReadCommandLine(int argc, const char* const* argv, const std::string& folder);

// Another copy already runs for this user: hands it the files (it comes to
// the front, with none) and returns the exit code, 0 once it took files.
int16_t HandToRunningCopy(const CommandLine& line);
// This copy is the one that runs: it listens for other copies and appears on
// the session bus, and the command line's files wait for the panel.
void JoinDesktop(const CommandLine& line);
// The panel is up: the files given so far are opened, and from now on other
// copies and the desktop's player controls reach the program.
void DesktopReady();
// The panel is free again after a modal dialog: what other copies and the
// desktop's player controls sent meanwhile is taken now.
void DesktopPanelFree();
// The running window goes: nothing reaches the program any more.
void DesktopGone();
// When the program ends: the listener and the bus are let go.
void LeaveDesktop();
// The running window's messages from the desktop (files handed over, player
// commands): TRUE when `msg` was one.
BOOL DesktopMessage(UINT msg);
