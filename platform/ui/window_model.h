// A read-only view of one window of the model, for front-ends and tests.
// Read it only on the program's thread (front-end callbacks run there).
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

namespace vellato::platform {

// The behaviour a window's class gives it; custom-control class names map to
// the standard kinds (their look is the front-end's business).
enum class ControlKind { Window, Dialog, Button, Static, Edit, ListBox, ComboBox, ScrollBar };

struct ListItem {
  std::string text;
  DWORD data = 0;
};

class WindowModel {
 public:
  // nullptr when hwnd is not a window.
  static const WindowModel* find(HWND hwnd);
  // Top-level windows (no parent), in creation order.
  static std::vector<HWND> topLevelWindows();
  // The innermost dialog run by DialogBox, 0 when none runs.
  static HWND activeModalDialog();

  HWND handle() const { return handle_; }
  const std::string& className() const { return className_; }  // as given to CreateWindow
  ControlKind kind() const { return kind_; }
  DWORD style() const { return style_; }
  HWND parent() const { return parent_; }  // 0 for top-level windows
  HWND owner() const { return owner_; }    // owner of a top-level window, else 0
  int16_t id() const { return id_; }
  RECT rect() const { return rect_; }  // relative to the parent, screen for top-level windows
  const std::string& text() const { return text_; }
  bool enabled() const { return enabled_; }
  bool visible() const { return visible_; }
  bool minimized() const { return minimized_; }
  bool focused() const;
  const std::vector<HWND>& children() const { return children_; }  // creation order

  // BUTTON: BST_UNCHECKED or BST_CHECKED; the low 4 style bits give the button kind.
  int16_t checked() const { return checked_; }
  // LISTBOX and COMBOBOX
  const std::vector<ListItem>& items() const { return items_; }
  int16_t selection() const { return selection_; }  // -1 for none
  int16_t topIndex() const { return topIndex_; }
  // SCROLLBAR
  int16_t scrollMin() const { return scrollMin_; }
  int16_t scrollMax() const { return scrollMax_; }
  int16_t scrollPos() const { return scrollPos_; }

  // Dialogs and the controls of a dialog template keep their template
  // rectangle in dialog units, so a front-end can lay them out in its font.
  bool fromTemplate() const { return fromTemplate_; }
  RECT dialogUnitRect() const { return dialogUnitRect_; }
  const std::string& fontName() const { return fontName_; }  // dialogs only
  int16_t fontPointSize() const { return fontPointSize_; }
  bool modal() const { return modal_; }  // a dialog run by DialogBox
  bool messageBox() const { return messageBox_; }
  UINT messageBoxType() const { return messageBoxType_; }  // MB_ buttons and icon

 protected:
  HWND handle_ = 0;
  std::string className_;
  ControlKind kind_ = ControlKind::Window;
  DWORD style_ = 0;
  HWND parent_ = 0;
  HWND owner_ = 0;
  int16_t id_ = 0;
  RECT rect_{0, 0, 0, 0};
  std::string text_;
  bool enabled_ = true;
  bool visible_ = false;
  bool minimized_ = false;
  std::vector<HWND> children_;
  int16_t checked_ = 0;
  std::vector<ListItem> items_;
  int16_t selection_ = -1;
  int16_t topIndex_ = 0;
  int16_t scrollMin_ = 0;
  int16_t scrollMax_ = 100;
  int16_t scrollPos_ = 0;
  bool fromTemplate_ = false;
  RECT dialogUnitRect_{0, 0, 0, 0};
  std::string fontName_;
  int16_t fontPointSize_ = 0;
  bool modal_ = false;
  bool messageBox_ = false;
  UINT messageBoxType_ = 0;
};

}  // namespace vellato::platform
