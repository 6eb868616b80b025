#include "app/windows/window_places.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "app/app.h"
#include "platform/files/profile.h"
#include "platform/ui/window.h"

void RestorePlace(HWND window, const char* leftKey, const char* topKey) {
  const auto left = static_cast<int16_t>(GetProfileInt(kProfileSection, leftKey, 0));
  const auto top = static_cast<int16_t>(GetProfileInt(kProfileSection, topKey, 0));
  SetWindowPos(window, 0, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void SavePlace(HWND window, const char* leftKey, const char* topKey) {
  if (IsIconic(window)) return;
  RECT r{};
  GetWindowRect(window, &r);
  for (const auto& [key, value] : {std::pair{leftKey, r.left}, std::pair{topKey, r.top}}) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteProfileString(kProfileSection, key, text);
  }
}
