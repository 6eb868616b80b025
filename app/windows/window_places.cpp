/*
 * Keeps a window's position, and optionally its size, in the profile as decimal numbers under keys
 * the caller names. It restores them when the window opens and saves them only while the window is
 * not minimized.
 */
#include "app/windows/window_places.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "app/app.h"
#include "platform/files/profile.h"
#include "platform/ui/window.h"

namespace {

// 16 bytes hold any int as signed decimal text.
void WriteNumbers(const char* firstKey, int first, const char* secondKey, int second) {
  for (const auto& [key, value] : {std::pair{firstKey, first}, std::pair{secondKey, second}}) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteProfileString(kProfileSection, key, text);
  }
}

}  // namespace

void RestorePlace(HWND window, const char* leftKey, const char* topKey) {
  // A missing key reads as 0, so a never-saved window opens at 0, 0.
  const auto left = static_cast<int16_t>(GetProfileInt(kProfileSection, leftKey, 0));
  const auto top = static_cast<int16_t>(GetProfileInt(kProfileSection, topKey, 0));
  SetWindowPos(window, 0, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void SavePlace(HWND window, const char* leftKey, const char* topKey) {
  // A minimized window's rectangle is not its normal place, so nothing is written.
  if (IsIconic(window)) return;
  RECT r{};
  GetWindowRect(window, &r);
  WriteNumbers(leftKey, r.left, topKey, r.top);
}

void RestoreSize(HWND window, const char* widthKey, const char* heightKey) {
  const auto width = static_cast<int16_t>(GetProfileInt(kProfileSection, widthKey, 0));
  const auto height = static_cast<int16_t>(GetProfileInt(kProfileSection, heightKey, 0));
  // With no saved size the template's size stays.
  if (width > 0 && height > 0) SetWindowPos(window, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

void SaveSize(HWND window, const char* widthKey, const char* heightKey) {
  if (IsIconic(window)) return;
  RECT r{};
  GetWindowRect(window, &r);
  // This writes the outer size, which RestoreSize gives back to SetWindowPos.
  WriteNumbers(widthKey, r.right - r.left, heightKey, r.bottom - r.top);
}
