// A read-only view of one window of the model, for front-ends and tests.
// Read it only on the program's thread (front-end callbacks run there).
#pragma once
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::platform {

// The behaviour a window's class gives it; custom-control class names map to
// the standard kinds (their look is the front-end's business).
enum class ControlKind { Window, Dialog, Button, Static, Edit, ListBox, ComboBox, ScrollBar };

struct ListItem {
  std::string text;
  DWORD data = 0;
};

// An item a program appended to a window's system menu.
struct MenuItem {
  UINT id = 0;
  std::string text;
  bool grayed = false;
  bool checked = false;
  bool separator = false;
};

// A font as a program asks for it: its height in pixels (0: the dialog
// font's), its weight (FW_NORMAL 400, FW_BOLD 700) and its face (empty: the
// dialog font's).
struct FontSpec {
  int16_t height = 0;
  int16_t weight = 400;
  std::string face;
  bool operator==(const FontSpec&) const = default;
};

// What a program drew into a window while it painted it, in order: filled
// rectangles and texts, in the window's own pixels. Colours as RGB(r, g, b).
struct DrawnItem {
  enum class Kind { Fill, Text };
  Kind kind = Kind::Fill;
  RECT rect{0, 0, 0, 0};
  DWORD color = 0;
  std::string text;  // Text: its bytes
  UINT format = 0;   // Text: DT_ alignment
  FontSpec font;     // Text
  bool operator==(const DrawnItem& o) const {
    return kind == o.kind && rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
           rect.bottom == o.rect.bottom && color == o.color && text == o.text && format == o.format && font == o.font;
  }
};

// Everything the model knows of one window. The platform keeps it; front-ends
// and tests read it through WindowModel.
struct WindowState {
  HWND handle = 0;
  std::string className;
  ControlKind kind = ControlKind::Window;
  DWORD style = 0;
  HWND parent = 0;
  HWND owner = 0;
  int16_t id = 0;
  RECT rect{0, 0, 0, 0};
  std::string text;
  bool enabled = true;
  bool visible = false;
  bool minimized = false;
  std::vector<HWND> children;
  int16_t checked = 0;
  std::vector<ListItem> items;
  // The first item the last change of the items touched: those before it
  // are as they were, so a mirror redoes only the rest.
  int16_t firstChangedItem = 0;
  int16_t selection = -1;
  int16_t topIndex = 0;
  // EDIT: the selection as byte offsets into the text, from where it was
  // begun (the anchor) to the caret; equal when nothing is selected.
  size_t anchor = 0;
  size_t caret = 0;
  int16_t scrollMin = 0;
  int16_t scrollMax = 100;
  int16_t scrollPos = 0;
  bool fromTemplate = false;
  RECT dialogUnitRect{0, 0, 0, 0};
  POINT dialogCharSize{0, 0};  // a dialog's: what its dialog units were laid out by
  std::string fontName;
  int16_t fontPointSize = 0;
  bool modal = false;
  bool messageBox = false;
  UINT messageBoxType = 0;
  HICON icon = 0;                    // top-level windows: their class's icon
  std::vector<MenuItem> systemMenu;  // the program's items, in order
  std::vector<DrawnItem> drawing;    // what the program drew at its last paint
};

class VELLATO_PLATFORM_API WindowModel {
 public:
  // nullptr when hwnd is not a window.
  static const WindowModel* find(HWND hwnd);
  // Top-level windows (no parent), in creation order.
  static std::vector<HWND> topLevelWindows();
  // The innermost dialog run by DialogBox, 0 when none runs.
  static HWND activeModalDialog();

  HWND handle() const { return state_.handle; }
  const std::string& className() const { return state_.className; }  // as given to CreateWindow
  ControlKind kind() const { return state_.kind; }
  DWORD style() const { return state_.style; }
  HWND parent() const { return state_.parent; }  // 0 for top-level windows
  HWND owner() const { return state_.owner; }    // owner of a top-level window, else 0
  int16_t id() const { return state_.id; }
  RECT rect() const { return state_.rect; }  // relative to the parent, screen for top-level windows
  const std::string& text() const { return state_.text; }
  bool enabled() const { return state_.enabled; }
  bool visible() const { return state_.visible; }
  bool minimized() const { return state_.minimized; }
  bool focused() const;
  const std::vector<HWND>& children() const { return state_.children; }  // creation order

  // BUTTON: BST_UNCHECKED or BST_CHECKED; the low 4 style bits give the button kind.
  int16_t checked() const { return state_.checked; }
  // LISTBOX and COMBOBOX
  const std::vector<ListItem>& items() const { return state_.items; }
  // After an Items change: the items before this index are unchanged.
  int16_t firstChangedItem() const { return state_.firstChangedItem; }
  int16_t selection() const { return state_.selection; }  // -1 for none
  int16_t topIndex() const { return state_.topIndex; }
  // EDIT (a Selection change): the selection's anchor and its caret.
  size_t anchor() const { return state_.anchor; }
  size_t caret() const { return state_.caret; }
  // SCROLLBAR
  int16_t scrollMin() const { return state_.scrollMin; }
  int16_t scrollMax() const { return state_.scrollMax; }
  int16_t scrollPos() const { return state_.scrollPos; }

  // Dialogs and the controls of a dialog template keep their template
  // rectangle in dialog units, so a front-end can lay them out in its font.
  bool fromTemplate() const { return state_.fromTemplate; }
  RECT dialogUnitRect() const { return state_.dialogUnitRect; }
  const std::string& fontName() const { return state_.fontName; }  // dialogs only
  int16_t fontPointSize() const { return state_.fontPointSize; }
  bool modal() const { return state_.modal; }  // a dialog run by DialogBox
  bool messageBox() const { return state_.messageBox; }
  UINT messageBoxType() const { return state_.messageBoxType; }  // MB_ buttons and icon
  // Top-level windows: the icon of their class (0: the front-end's program
  // icon); its image is iconImage() of platform/ui/icon.h.
  HICON icon() const { return state_.icon; }
  // Top-level windows: the items the program appended to the system menu.
  const std::vector<MenuItem>& systemMenu() const { return state_.systemMenu; }
  // What the program drew into the window at its last WM_PAINT (empty when
  // it drew nothing: the front-end's own look stands).
  const std::vector<DrawnItem>& drawing() const { return state_.drawing; }
  // A top-level window with a sizing border and a maximize box: the user may
  // give it any size (input::resize); others keep the size the program gives.
  bool userSizable() const;

 protected:
  WindowState state_;
};

}  // namespace vellato::platform
