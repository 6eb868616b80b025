// The dialog-item helpers: texts, numbers and check marks by control ID.
#include <cstdio>

#include "platform/base/guarded.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text) {
  vellato::base::guarded([&] { SetWindowText(GetDlgItem(dialog, id), text); });
}

int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t maxCount) {
  return vellato::base::guarded(0,
                                [&]() -> int16_t { return GetWindowText(GetDlgItem(dialog, id), buffer, maxCount); });
}

void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned) {
  vellato::base::guarded([&] {
    // Eight bytes hold the longest text, "-32768" or "65535", with its terminator.
    char text[8];
    if (isSigned) {
      // A signed value is read back as 16 bits, so 65535 is written as "-1".
      std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int16_t>(value)));
    } else {
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    }
    SetDlgItemText(dialog, id, text);
  });
}

// Leading spaces and tabs are skipped, then one optional sign, then digits up to the first
// non-digit, so "12abc" gives 12. The running value fails once it passes 65535. A signed value
// must then lie in -32768..32767: "-40000" passes the digit loop but fails here. A negative result
// is returned as its 16-bit pattern, so -5 comes back as 65531.
UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned) {
  return vellato::base::guarded(0, [&]() -> UINT {
    if (translated != nullptr) *translated = FALSE;
    char text[64];
    if (GetDlgItem(dialog, id) == 0) return 0;
    GetDlgItemText(dialog, id, text, static_cast<int16_t>(sizeof text));
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (negative && !isSigned) return 0;
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + (*p - '0');
      if (value > 65535) return 0;
    }
    if (negative) value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(value);
  });
}

BOOL CheckDlgButton(HWND dialog, int16_t id, UINT check) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    const HWND button = GetDlgItem(dialog, id);
    if (button == 0) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
  });
}

UINT IsDlgButtonChecked(HWND dialog, int16_t id) {
  return vellato::base::guarded(0, [&]() -> UINT {
    const HWND button = GetDlgItem(dialog, id);
    return button != 0 ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
  });
}

// Sets every existing ID in the range directly with BM_SETCHECK, so no BN_CLICKED is sent; missing
// IDs are skipped. TRUE is returned even when checkId names no control.
BOOL CheckRadioButton(HWND dialog, int16_t firstId, int16_t lastId, int16_t checkId) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (!IsWindow(dialog)) return FALSE;
    for (int id = firstId; id <= lastId; ++id) {
      const HWND button = GetDlgItem(dialog, static_cast<int16_t>(id));
      if (button != 0) SendMessage(button, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
  });
}

LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return vellato::base::guarded(0, [&]() -> LRESULT {
    const HWND item = GetDlgItem(dialog, id);
    return item != 0 ? SendMessage(item, msg, wParam, lParam) : 0;
  });
}
