// MessageBox: a platform dialog with a text and the buttons its type names,
// run modally like any dialog. Asked for on another thread, it is handed to
// the program's thread and the caller gets IDOK at once.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/base/bounded_fifo.h"
#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/ui/dialog_creation.h"
#include "platform/ui/frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

constexpr size_t kSlots = 16;
constexpr size_t kTextSize = 512;
constexpr size_t kCaptionSize = 128;

struct Request {
  HWND owner;
  UINT type;
  char text[kTextSize];
  char caption[kCaptionSize];
};

struct Requests {
  std::mutex mutex;
  base::BoundedFifo<Request, kSlots> waiting;
  std::atomic<bool> pending{false};
};

Requests& requests() {
  static Requests* r = new Requests;  // never freed: other threads may still ask; not zero-filled
  return *r;
}

bool showing = false;  // program's thread only: one requested box at a time

struct ButtonSpec {
  int16_t id;
  const char* text;
};

std::vector<ButtonSpec> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// Room for a text in dialog units: as wide as its longest line (a character
// is about 4 units wide) within 80 to 280, and 8 units high for every line it
// takes there, counted a little wide so that no line is lost; 3 lines at least.
struct TextRoom {
  int16_t width;
  int16_t height;
};

TextRoom textRoom(std::string_view text) {
  std::vector<size_t> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.push_back((end == std::string_view::npos ? text.size() : end) - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const size_t longest = *std::max_element(lines.begin(), lines.end());
  const size_t width = std::clamp<size_t>(longest * 4, 80, 280);
  size_t rows = 0;
  for (size_t length : lines) rows += std::max<size_t>(1, (length * 9 / 2 + width - 1) / width);
  const size_t height = std::clamp<size_t>(rows * 8, 24, 400);
  return TextRoom{static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

// The window manager writes the caption in the box's title bar, beside its
// buttons: the box is at least as wide as that, in dialog units.
constexpr int kTitleBarButtonsPixels = 72;

int16_t captionRoom(const char* caption) {
  const POINT base = frontEnd().averageCharSize();
  const POINT extent = frontEnd().textExtent(caption, static_cast<int16_t>(strnlen(caption, kCaptionSize)));
  const int cell = std::max<int>(base.x, 1);
  return static_cast<int16_t>(std::min(((extent.x + kTitleBarButtonsPixels) * 4 + cell - 1) / cell, 600));
}

BOOL messageBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  const auto id = static_cast<int16_t>(wParam);
  if (GetDlgItem(dialog, id) != 0) {
    EndDialog(dialog, id);
  } else if (id == IDCANCEL && GetDlgItem(dialog, IDOK) != 0 && GetDlgItem(dialog, IDNO) == 0 &&
             GetDlgItem(dialog, IDRETRY) == 0) {
    EndDialog(dialog, IDOK);  // Escape on a lone OK button
  }
  return TRUE;
}

}  // namespace

bool requestMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  Requests& r = requests();
  {
    std::lock_guard lock(r.mutex);
    Request q{owner, type, {}, {}};
    base::copyText(q.text, kTextSize, text);
    base::copyText(q.caption, kCaptionSize, caption);
    if (!r.waiting.pushBack(q)) return false;
    r.pending.store(true, std::memory_order_release);
  }
  frontEnd().wake();
  return true;
}

void showRequestedMessageBoxes() {
  Requests& r = requests();
  if (showing || !r.pending.load(std::memory_order_acquire)) return;
  showing = true;
  for (;;) {
    Request q;
    {
      std::lock_guard lock(r.mutex);
      if (!r.waiting.popFront(q)) {
        r.pending.store(false, std::memory_order_release);
        break;
      }
    }
    MessageBox(IsWindow(q.owner) ? q.owner : 0, q.text, q.caption, q.type);
  }
  showing = false;
}

bool answerMessageBox(MessageBoxRecord& record) {
  const WindowModel* box = WindowModel::find(WindowModel::activeModalDialog());
  if (box == nullptr || !box->messageBox()) return false;
  record = MessageBoxRecord{box->text(), {}, box->messageBoxType(), 0};
  HWND button = 0;
  for (HWND child : box->children()) {
    const WindowModel* c = WindowModel::find(child);
    if (c->kind() == ControlKind::Static && record.text.empty()) record.text = c->text();
    if (c->kind() == ControlKind::Button && (c->style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) button = child;
  }
  if (button == 0 || !input::click(button)) return false;
  record.answer = WindowModel::find(button)->id();
  return true;
}

void dropRequestedMessageBoxes() {
  Requests& r = requests();
  std::lock_guard lock(r.mutex);
  r.waiting.clear();
  r.pending.store(false, std::memory_order_release);
}

}  // namespace vellato::platform

using namespace vellato::platform;

int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return vellato::base::guarded(0, [&]() -> int16_t {
    if (!onProgramThread()) return requestMessageBox(owner, text, caption, type) ? IDOK : 0;
    const char* body = text != nullptr ? text : "";
    const std::vector<ButtonSpec> buttons = buttonsOf(type);
    // Sizes in dialog units: room for the text, and for the buttons in a row.
    const TextRoom room = textRoom(body);
    const auto buttonsWidth = static_cast<int16_t>(buttons.size() * 50 - 6);
    const char* shownCaption = caption != nullptr ? caption : "Error";
    const auto width =
        static_cast<int16_t>(std::max<int>(std::max(room.width, buttonsWidth) + 20, captionRoom(shownCaption)));
    const auto buttonsTop = static_cast<int16_t>(8 + room.height + 8);
    std::vector<DLGITEMTEMPLATE> items;
    items.push_back(DLGITEMTEMPLATE{-1, "STATIC", body, 10, 8, room.width, room.height, WS_VISIBLE | SS_LEFT});
    auto x = static_cast<int16_t>((width - buttonsWidth) / 2);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const DWORD style =
          WS_VISIBLE | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
      items.push_back(DLGITEMTEMPLATE{buttons[i].id, "BUTTON", buttons[i].text, x, buttonsTop, 44, 14, style});
      x = static_cast<int16_t>(x + 50);
    }
    const DLGTEMPLATE box{nullptr,
                          shownCaption,
                          0,
                          0,
                          width,
                          static_cast<int16_t>(buttonsTop + 14 + 8),
                          WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                          nullptr,
                          0,
                          items.data(),
                          static_cast<UINT>(items.size())};
    const int16_t result = runModalDialog(0, &box, owner, messageBoxProc, 0, [type, owner](Window& d) {
      d.state().messageBox = true;
      d.state().messageBoxType = type;
      // Over the middle of its owner, where the user is looking.
      if (const Window* o = findWindow(owner)) {
        const RECT of = o->rect();
        const int boxWidth = d.state().rect.right - d.state().rect.left;
        const int boxHeight = d.state().rect.bottom - d.state().rect.top;
        const auto left = static_cast<int16_t>(std::max(0, (of.left + of.right - boxWidth) / 2));
        const auto top = static_cast<int16_t>(std::max(0, (of.top + of.bottom - boxHeight) / 2));
        d.state().rect = RECT{left, top, static_cast<int16_t>(left + boxWidth), static_cast<int16_t>(top + boxHeight)};
      }
    });
    return result > 0 ? result : 0;
  });
}
