// EDIT, single line, as every desktop text field: typed characters replace
// the selection at the caret, Backspace and Delete delete, Left, Right, Home
// and End move the caret (with Shift they extend the selection), Ctrl+A
// selects all, Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the
// front-end's clipboard. Each change of the text sends EN_UPDATE then
// EN_CHANGE. A read-only edit only selects and copies; a disabled one gets no
// input at all. Enter, Tab and Escape are not text: the dialog takes them.
#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/display_text.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

constexpr size_t kDefaultLimit = 30000;

// The characters a held Ctrl makes of letters (TranslateMessage).
constexpr unsigned char kSelectAllCharacter = 'A' - '@';
constexpr unsigned char kCopyCharacter = 'C' - '@';
constexpr unsigned char kPasteCharacter = 'V' - '@';
constexpr unsigned char kCutCharacter = 'X' - '@';

// The text changed, and with it the caret.
void changed(HWND hwnd, Window& w) {
  notifyChange(w, WindowChange::Text);
  notifyChange(w, WindowChange::Selection);
  notifyParent(hwnd, EN_UPDATE);
  notifyParent(hwnd, EN_CHANGE);
}

size_t selectionStart(const Window& w) { return std::min(w.anchor(), w.caret()); }
size_t selectionEnd(const Window& w) { return std::max(w.anchor(), w.caret()); }

void select(Window& w, size_t anchor, size_t caret) {
  const size_t size = w.text().size();
  anchor = std::min(anchor, size);
  caret = std::min(caret, size);
  if (anchor == w.anchor() && caret == w.caret()) return;
  w.state().anchor = anchor;
  w.state().caret = caret;
  notifyChange(w, WindowChange::Selection);
}

// Steps over whole characters where the text is UTF-8, else over bytes.
size_t nextCharacter(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  if (!isValidUtf8(text)) return at + 1;
  do {
    ++at;
  } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

size_t previousCharacter(const std::string& text, size_t at) {
  if (at == 0) return 0;
  at = std::min(at, text.size());
  if (!isValidUtf8(text)) return at - 1;
  do {
    --at;
  } while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

// The selection replaced by `inserted`, cut to what the limit leaves room
// for (at a character's start); the caret after it.
void replaceSelection(HWND hwnd, Window& w, std::string inserted) {
  std::string& text = w.state().text;
  const size_t start = selectionStart(w);
  const size_t end = selectionEnd(w);
  const size_t kept = text.size() - (end - start);
  const size_t room = kept < w.textLimit ? w.textLimit - kept : 0;
  inserted.resize(base::wholeUtf8Prefix(inserted, room));
  if (inserted.empty() && start == end) return;
  text.replace(start, end - start, inserted);
  w.state().anchor = w.state().caret = start + inserted.size();
  changed(hwnd, w);
}

void deleteSelection(HWND hwnd, Window& w) { replaceSelection(hwnd, w, std::string()); }

void copySelection(const Window& w) {
  const size_t start = selectionStart(w);
  if (start == selectionEnd(w)) return;
  frontEnd().setClipboardText(w.text().substr(start, selectionEnd(w) - start));
}

// The clipboard's first line: a single-line edit takes no line break.
std::string pastedText() {
  std::string text = frontEnd().clipboardText();
  text.resize(std::min(text.size(), text.find_first_of("\r\n")));
  return text;
}

bool readOnly(const Window& w) { return (w.style() & ES_READONLY) != 0; }

void typeCharacter(HWND hwnd, Window& w, unsigned char ch) {
  switch (ch) {
    case kSelectAllCharacter:
      select(w, 0, w.text().size());
      return;
    case kCopyCharacter:
      copySelection(w);
      return;
    case kCutCharacter:
      if (readOnly(w)) return;
      copySelection(w);
      deleteSelection(hwnd, w);
      return;
    case kPasteCharacter:
      if (!readOnly(w)) replaceSelection(hwnd, w, pastedText());
      return;
    case VK_BACK:
      if (readOnly(w)) return;
      if (w.anchor() == w.caret()) select(w, w.caret(), previousCharacter(w.text(), w.caret()));
      deleteSelection(hwnd, w);
      return;
    default:
      // Enter, Tab, Escape and other controls are not text here.
      if (ch >= 0x20 && ch != 0x7F && !readOnly(w)) replaceSelection(hwnd, w, std::string(1, static_cast<char>(ch)));
      return;
  }
}

// The keys that move the caret, and Delete.
bool pressKey(HWND hwnd, Window& w, WPARAM key) {
  const bool extend = GetKeyState(VK_SHIFT) < 0;
  const std::string& text = w.text();
  const bool selected = w.anchor() != w.caret();
  size_t to = w.caret();
  switch (key) {
    case VK_LEFT:
      to = selected && !extend ? selectionStart(w) : previousCharacter(text, w.caret());
      break;
    case VK_RIGHT:
      to = selected && !extend ? selectionEnd(w) : nextCharacter(text, w.caret());
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = text.size();
      break;
    case VK_DELETE:
      if (readOnly(w)) return true;
      if (!selected) select(w, w.caret(), nextCharacter(text, w.caret()));
      deleteSelection(hwnd, w);
      return true;
    default:
      return false;
  }
  select(w, extend ? w.anchor() : to, to);
  return true;
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_CREATE:
      w->state().anchor = w->state().caret = w->text().size();
      return 0;
    case WM_CHAR:
      typeCharacter(hwnd, *w, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KEYDOWN:
      return pressKey(hwnd, *w, wParam) ? 0 : DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: {
      constexpr unsigned char kCharacterOf[] = {kCutCharacter, kCopyCharacter, kPasteCharacter, 0};
      if (msg == WM_CLEAR) {
        if (!readOnly(*w)) deleteSelection(hwnd, *w);
      } else {
        typeCharacter(hwnd, *w, kCharacterOf[msg - WM_CUT]);
      }
      return 0;
    }
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
      w = findWindow(hwnd);
      if (w != nullptr) select(*w, w->text().size(), w->text().size());
      notifyParent(hwnd, EN_UPDATE);
      notifyParent(hwnd, EN_CHANGE);
      return result;
    }
    case EM_SETSEL: {
      // Start in lParam's low word, end in its high word; 0xFFFF means the end.
      const size_t size = w->text().size();
      const WORD start = LOWORD(lParam);
      const WORD end = HIWORD(lParam);
      select(*w, start == 0xFFFF ? size : start, end == 0xFFFF ? size : end);
      return TRUE;
    }
    case EM_GETSEL:
      return MAKELONG(static_cast<WORD>(selectionStart(*w)), static_cast<WORD>(selectionEnd(*w)));
    case EM_LIMITTEXT:
      w->textLimit = wParam == 0 ? kDefaultLimit : wParam;
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      notifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vellato::platform
