// Window classes: the program's registered ones and the standard controls.
// Internal to the platform.
#pragma once
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/window_model.h"

namespace vellato::platform {

struct WindowClassEntry {
  std::string name;
  WNDPROC proc = nullptr;
  HINSTANCE instance = 0;
  ControlKind kind = ControlKind::Window;
};

// The class of that name (case-insensitive), standard ones included; nullptr if none.
const WindowClassEntry* findWindowClass(const char* name);
// Tests: forget every class the program registered.
void unregisterProgramClasses();

// Procedures of the standard classes.
LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace vellato::platform
