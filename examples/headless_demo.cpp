// Opens a small dialog on the headless front-end, prints its controls, then
// plays a short script (tick a box, pick an item, press OK) and exits with
// the dialog's verdict.
#include <cstdio>

#include "platform/headless/headless_frontend.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace {

using vellato::platform::ControlKind;
using vellato::platform::WindowModel;

// These ids name the controls in the template and in the WM_COMMAND tests below.
constexpr int16_t kLoop = 101;
constexpr int16_t kPort = 102;

// The label is never addressed, so it gets id -1. OK is the default push button.
const DLGITEMTEMPLATE kItems[] = {
    {-1, "STATIC", "Output port:", 8, 8, 60, 9, WS_VISIBLE | SS_LEFT},
    {kPort, "LISTBOX", "", 8, 20, 100, 40, WS_VISIBLE | LBS_NOTIFY | WS_BORDER | WS_TABSTOP},
    {kLoop, "BUTTON", "&Loop the play list", 8, 64, 100, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, "BUTTON", "OK", 116, 20, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, "BUTTON", "Cancel", 116, 38, 40, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};
// The item count is taken from the array, so adding a row needs no other edit.
const DLGTEMPLATE kDemo = {nullptr,
                           "Vellato Demo",
                           20,
                           20,
                           164,
                           82,
                           WS_POPUP | WS_CAPTION | WS_VISIBLE,
                           "MS Sans Serif",
                           8,
                           kItems,
                           sizeof kItems / sizeof kItems[0]};

// Control kinds without a case of their own print as WINDOW.
const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button:
      return "BUTTON";
    case ControlKind::Static:
      return "STATIC";
    case ControlKind::Edit:
      return "EDIT";
    case ControlKind::ListBox:
      return "LISTBOX";
    case ControlKind::ComboBox:
      return "COMBOBOX";
    case ControlKind::ScrollBar:
      return "SCROLLBAR";
    case ControlKind::Dialog:
      return "DIALOG";
    default:
      return "WINDOW";
  }
}

void printDialog(HWND dialog) {
  const WindowModel* d = WindowModel::find(dialog);
  // The rectangles are read in dialog units, so the printed figures can be checked against the
  // template.
  const RECT r = d->dialogUnitRect();
  std::printf("dialog \"%s\" at %d,%d size %dx%d dialog units\n", d->text().c_str(), r.left, r.top, r.right - r.left,
              r.bottom - r.top);
  for (HWND child : d->children()) {
    const WindowModel* c = WindowModel::find(child);
    const RECT cr = c->dialogUnitRect();
    std::printf("  %-9s id %5d  %3d,%-3d %3dx%-3d \"%s\"", kindName(c->kind()), c->id(), cr.left, cr.top,
                cr.right - cr.left, cr.bottom - cr.top, c->text().c_str());
    // List boxes also show how many items they hold.
    if (c->kind() == ControlKind::ListBox) std::printf(" (%zu items)", c->items().size());
    std::printf("\n");
  }
}

BOOL demoProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Fills the port list while the dialog is created. Returning TRUE reports the message as
      // handled.
      for (const char* port : {"Built-in synthesizer", "MIDI through port", "Capture"}) {
        SendDlgItemMessage(dialog, kPort, LB_ADDSTRING, 0, PointerParam(port));
      }
      return TRUE;
    case WM_COMMAND:
      // On a selection change, the current index is read, then that item's text into a 64-byte
      // buffer.
      if (wParam == kPort && HIWORD(static_cast<DWORD>(lParam)) == LBN_SELCHANGE) {
        char port[64];
        const auto index = static_cast<WPARAM>(SendDlgItemMessage(dialog, kPort, LB_GETCURSEL, 0, 0));
        SendDlgItemMessage(dialog, kPort, LB_GETTEXT, index, PointerParam(port));
        std::printf("picked port \"%s\"\n", port);
        return TRUE;
      }
      if (wParam == kLoop) {
        // BS_AUTOCHECKBOX toggles itself, so the state read here is the one after the click.
        std::printf("loop %s\n", IsDlgButtonChecked(dialog, kLoop) ? "on" : "off");
        return TRUE;
      }
      if (wParam == IDOK || wParam == IDCANCEL) {
        std::printf("%s pressed\n", wParam == IDOK ? "OK" : "Cancel");
        DestroyWindow(dialog);
        // The quit code is 0 for OK and 1 for Cancel, and it becomes the program's exit code.
        PostQuitMessage(wParam == IDOK ? 0 : 1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int main() {
  // The template is registered under resource 1, which CreateDialog then asks for; the two numbers
  // must match.
  RegisterDialogTemplate(0, 1, &kDemo);
  const HWND dialog = CreateDialog(0, MAKEINTRESOURCE(1), 0, demoProc);
  if (dialog == 0) {
    std::fprintf(stderr, "the demo dialog could not be created\n");
    return 2;
  }
  printDialog(dialog);

  auto& script = vellato::platform::headlessFrontEnd();
  // The script first ticks the box, which prints "loop on". It then picks item 1, "MIDI through
  // port", and presses Return in the list, which the default push button OK answers, ending with
  // exit code 0.
  vellato::platform::setFrontEnd(&script);
  script.addStep([dialog] { vellato::platform::input::click(GetDlgItem(dialog, kLoop)); });
  script.addStep([dialog] { vellato::platform::input::chooseItem(GetDlgItem(dialog, kPort), 1); });
  script.addStep([dialog] { vellato::platform::input::key(GetDlgItem(dialog, kPort), VK_RETURN); });

  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // Once the dialog is destroyed, IsWindow fails, so the remaining messages are dispatched
    // directly.
    if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // When GetMessage returns 0, msg.wParam holds the code given to PostQuitMessage.
  std::printf("exit code %d\n", msg.wParam);
  return msg.wParam;
}
