/*
 * Turns user gestures into the messages a real gesture would post to the program's queue. Each
 * call first checks that the target exists and can take input, then builds the gesture's whole
 * message list and posts it through postAll. postAll checks there is room for all of the messages
 * before posting any. Key gestures are built by keyDownMessages and keyUpMessages and shared by
 * the direct and focus-routed calls. Scroll and list picks use the platform's own input messages,
 * and window gestures use WM_SYSCOMMAND.
 */
#include "platform/ui/input.h"

#include <vector>

#include "platform/memory/global_memory.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_model.h"
#include "platform/ui/window_object.h"

namespace vellato::platform::input {
namespace {

// Input reaches only a window the user can see and use.
bool reachable(HWND hwnd) {
  const Window* w = findWindow(hwnd);
  if (w == nullptr) return false;
  // Walks up the parents, so a control inside a hidden or disabled dialog is refused too.
  for (; w != nullptr; w = findWindow(w->parent())) {
    if (!w->enabled() || !w->visible()) return false;
  }
  return true;
}

// A gesture's messages go in together or not at all.
template <class Messages>
bool postAll(const Messages& messages) {
  // Room for the whole gesture is checked once at the start, so a nearly full queue refuses the
  // gesture rather than taking only its first messages.
  if (messageQueue().size() + messages.size() > MessageQueue::kOrdinaryCapacity) return false;
  for (const MSG& m : messages) {
    if (!PostMessage(m.hwnd, m.message, m.wParam, m.lParam)) return false;
  }
  return true;
}
bool postAll(std::initializer_list<MSG> messages) { return postAll<std::initializer_list<MSG>>(messages); }

constexpr LPARAM kKeyDownFlags = 0x00000001;                      // repeat count 1
constexpr LPARAM kKeyUpFlags = static_cast<LPARAM>(0xC0000001u);  // released, was down
constexpr LPARAM kRepeatFlag = 0x40000000;                        // was down before
constexpr LPARAM kAltFlag = 0x20000000;                           // context code: Alt held

std::vector<MSG> keyDownMessages(HWND control, WORD virtualKey, unsigned modifiers, bool repeat) {
  std::vector<MSG> messages;
  const bool alt = (modifiers & kAlt) != 0;
  // Modifiers go down before the key, as a keyboard sends them; a repeat skips them because they
  // are already down.
  if (!repeat && (modifiers & kShift) != 0) messages.push_back({control, WM_KEYDOWN, VK_SHIFT, kKeyDownFlags, 0});
  if (!repeat && (modifiers & kControl) != 0) messages.push_back({control, WM_KEYDOWN, VK_CONTROL, kKeyDownFlags, 0});
  if (!repeat && alt) messages.push_back({control, WM_SYSKEYDOWN, VK_MENU, kKeyDownFlags | kAltFlag, 0});
  const LPARAM flags = kKeyDownFlags | (repeat ? kRepeatFlag : 0) | (alt ? kAltFlag : 0);
  messages.push_back({control, static_cast<UINT>(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), virtualKey, flags, 0});
  return messages;
}

// The key comes up first, then the modifiers in reverse order: Alt, Control, Shift.
std::vector<MSG> keyUpMessages(HWND control, WORD virtualKey, unsigned modifiers) {
  std::vector<MSG> messages;
  const bool alt = (modifiers & kAlt) != 0;
  messages.push_back(
      {control, static_cast<UINT>(alt ? WM_SYSKEYUP : WM_KEYUP), virtualKey, kKeyUpFlags | (alt ? kAltFlag : 0), 0});
  if (alt) messages.push_back({control, WM_SYSKEYUP, VK_MENU, kKeyUpFlags | kAltFlag, 0});
  if ((modifiers & kControl) != 0) messages.push_back({control, WM_KEYUP, VK_CONTROL, kKeyUpFlags, 0});
  if ((modifiers & kShift) != 0) messages.push_back({control, WM_KEYUP, VK_SHIFT, kKeyUpFlags, 0});
  return messages;
}

}  // namespace

bool click(HWND control) {
  if (!reachable(control)) return false;
  return postAll({{control, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0}, {control, WM_LBUTTONUP, 0, 0, 0}});
}

bool key(HWND control, WORD virtualKey, unsigned modifiers) {
  if (!reachable(control)) return false;
  std::vector<MSG> messages = keyDownMessages(control, virtualKey, modifiers, false);
  for (const MSG& m : keyUpMessages(control, virtualKey, modifiers)) messages.push_back(m);
  return postAll(messages);
}

bool keyDown(HWND control, WORD virtualKey, unsigned modifiers, bool repeat) {
  return reachable(control) && postAll(keyDownMessages(control, virtualKey, modifiers, repeat));
}

bool keyUp(HWND control, WORD virtualKey, unsigned modifiers) {
  return reachable(control) && postAll(keyUpMessages(control, virtualKey, modifiers));
}

namespace {
std::vector<MSG> toFocus(std::vector<MSG> messages) {
  // Keeps each message's offset from WM_KEYDOWN, so down, up and the system variants stay distinct
  // after the shift to the focus-routed range.
  for (MSG& m : messages) m.message = static_cast<UINT>(kInputFocusKey + (m.message - WM_KEYDOWN));
  return messages;
}
}  // namespace

bool focusKeyDown(HWND window, WORD virtualKey, unsigned modifiers, bool repeat) {
  return reachable(window) && postAll(toFocus(keyDownMessages(window, virtualKey, modifiers, repeat)));
}

bool focusKeyUp(HWND window, WORD virtualKey, unsigned modifiers) {
  return reachable(window) && postAll(toFocus(keyUpMessages(window, virtualKey, modifiers)));
}

bool character(HWND control, char ch) {
  if (!reachable(control)) return false;
  return postAll({{control, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), kKeyDownFlags, 0}});
}

bool text(HWND control, const char* chars) {
  if (chars == nullptr || !reachable(control)) return false;
  // Each character is posted on its own and checked again, so the loop stops at the first one
  // refused.
  for (const char* p = chars; *p != '\0'; ++p) {
    if (!character(control, *p)) return false;
  }
  return true;
}

bool chooseItem(HWND listOrCombo, int16_t index, bool doubleClick) {
  const Window* w = findWindow(listOrCombo);
  if (w == nullptr || (w->kind() != ControlKind::ListBox && w->kind() != ControlKind::ComboBox)) return false;
  // The index must name an existing item; an index of 3 in a list of 3 items is refused.
  if (!reachable(listOrCombo) || index < 0 || static_cast<size_t>(index) >= w->items().size()) return false;
  return postAll({{listOrCombo, kInputChooseItem, static_cast<WPARAM>(index), doubleClick ? 1 : 0, 0}});
}

bool scroll(HWND scrollBar, WORD code, int16_t position) {
  const Window* w = findWindow(scrollBar);
  if (w == nullptr || w->kind() != ControlKind::ScrollBar || !reachable(scrollBar)) return false;
  return postAll({{scrollBar, kInputScroll, code, position, 0}});
}

bool holdArrow(HWND scrollBar, WORD code, int repeats) {
  if (repeats < 1 || (code != SB_LINEUP && code != SB_LINEDOWN)) return false;
  // The room check covers every repeat plus the final SB_ENDSCROLL; for 3 repeats that is 4
  // messages. The messages are posted one at a time through scroll.
  if (messageQueue().size() + static_cast<size_t>(repeats) + 1 > MessageQueue::kOrdinaryCapacity) return false;
  for (int i = 0; i < repeats; ++i) {
    if (!scroll(scrollBar, code)) return false;
  }
  return scroll(scrollBar, SB_ENDSCROLL);
}

bool dragThumb(HWND scrollBar, int16_t position) {
  const Window* w = findWindow(scrollBar);
  if (w == nullptr || w->kind() != ControlKind::ScrollBar || !reachable(scrollBar)) return false;
  return postAll({{scrollBar, kInputScroll, SB_THUMBTRACK, position, 0},
                  {scrollBar, kInputScroll, SB_THUMBPOSITION, position, 0},
                  {scrollBar, kInputScroll, SB_ENDSCROLL, 0, 0}});
}

namespace {
// The caption bar works on a disabled window too (it can be moved, not closed).
bool systemCommand(HWND window, WORD command, LPARAM lParam, bool whileDisabled) {
  const Window* w = findWindow(window);
  // Visibility is checked on this window alone, not on its parents.
  if (w == nullptr || !w->visible() || (!whileDisabled && !w->enabled())) return false;
  return postAll({{window, WM_SYSCOMMAND, command, lParam, 0}});
}
}  // namespace

bool move(HWND window, int16_t x, int16_t y) { return systemCommand(window, SC_MOVE, MAKELPARAM(x, y), true); }
bool resize(HWND window, int16_t width, int16_t height) {
  const Window* w = findWindow(window);
  // A window the user may not size is refused before anything is posted.
  if (w == nullptr || !w->userSizable() || width < 1 || height < 1) return false;
  return systemCommand(window, SC_SIZE, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)), true);
}
bool minimize(HWND window) { return systemCommand(window, SC_MINIMIZE, 0, true); }
bool restore(HWND window) { return systemCommand(window, SC_RESTORE, 0, true); }
bool close(HWND window) { return systemCommand(window, SC_CLOSE, 0, false); }

bool endSession() {
  std::vector<MSG> messages;
  for (HWND top : WindowModel::topLevelWindows()) messages.push_back({top, WM_ENDSESSION, TRUE, 0, 0});
  // With no top-level windows there is nothing to post, and the call returns false.
  return !messages.empty() && postAll(messages);
}

bool systemMenuCommand(HWND window, UINT id) {
  const Window* w = findWindow(window);
  if (w == nullptr) return false;
  for (const MenuItem& item : w->systemMenu()) {
    // Only a non-separator item with a matching id counts; a greyed item returns false without
    // looking further.
    if (!item.separator && item.id == id) return !item.grayed && systemCommand(window, id, 0, false);
  }
  return false;
}

bool acceptsDrop(HWND window, const std::vector<std::string>& paths) {
  const Window* target = dropTarget(window);
  return target != nullptr && reachable(target->handle()) && !acceptedFiles(*target, paths).empty();
}

bool dropFiles(HWND window, const std::vector<std::string>& paths) {
  const Window* target = dropTarget(window);
  if (target == nullptr || !reachable(target->handle())) return false;
  const HGLOBAL drop = makeDrop(acceptedFiles(*target, paths));  // 0 when it takes none
  if (drop == 0) return false;
  if (postAll({{target->handle(), WM_DROPFILES, drop, 0, 0}})) return true;
  // The drop handle is freed here only when its post fails; a posted handle travels with the
  // message.
  GlobalFree(drop);
  return false;
}

}  // namespace vellato::platform::input
