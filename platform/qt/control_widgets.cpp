#include "platform/qt/control_widgets.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <type_traits>

#include "platform/ui/input.h"
#include "platform/ui/messages.h"

namespace vellato::platform::qt {
namespace {

// Keys go to the control as the platform's key gesture; Qt's own handling
// (space clicking a button, arrows moving a selection) would bypass the model.
void sendKey(HWND hwnd, QKeyEvent* e) {
  forwardKey(hwnd, e);
  e->accept();
}

// The text shows its mnemonic; pressing it is the dialog's business (Alt
// with the letter reaches the platform as a key), so Qt gets no shortcut.
template <class Button>
void setButtonText(Button& b, const WindowModel& model) {
  b.setText(shownText(model.text()));
  b.setShortcut(QKeySequence());
}

template <class Button>
void mirrorButton(Button& b, const WindowModel& model, WindowChange what) {
  if (what == WindowChange::Text) setButtonText(b, model);
  if (what == WindowChange::Checked) b.setChecked(model.checked() == BST_CHECKED);
}

// The rows of a list or a drop-down list from the model's first changed
// item on; the rows before it stay (a play list of thousands of entries
// grows one entry at a time).
template <class Rows, class RemoveRow>
void mirrorRows(Rows& rows, const WindowModel& model, RemoveRow removeRow) {
  const int keep = std::min(rows.count(), static_cast<int>(model.firstChangedItem()));
  while (rows.count() > keep) removeRow(rows.count() - 1);
  const auto& items = model.items();
  for (size_t i = static_cast<size_t>(keep); i < items.size(); ++i) rows.addItem(shownText(items[i].text));
}

template <class Button>
void clickThroughInput(Button* b) {
  // Qt's click (mouse or mnemonic) becomes the platform's click; the state
  // change, if any, comes back from the model.
  QObject::connect(b, &QAbstractButton::clicked, b, [b] { input::click(b->hwnd()); });
}

}  // namespace

PushButtonWidget::PushButtonWidget(HWND hwnd, QWidget* parent) : Mirrored(hwnd, parent) {
  setAutoDefault(false);
  clickThroughInput(this);
}

void PushButtonWidget::mirror(const WindowModel& model, WindowChange what) {
  if (what == WindowChange::Text) {
    setButtonText(*this, model);
    setDefault((model.style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  }
  MirroredWindow::mirror(model, what);
}

void PushButtonWidget::keyPressEvent(QKeyEvent* e) { sendKey(hwnd(), e); }
void PushButtonWidget::keyReleaseEvent(QKeyEvent* e) { sendKey(hwnd(), e); }

template <class Button>
CheckableWidget<Button>::CheckableWidget(HWND hwnd, QWidget* parent) : Mirrored<Button>(hwnd, parent) {
  this->setAutoExclusive(false);  // the model (or the program) unchecks a radio button's others
  clickThroughInput(this);
}

template <class Button>
void CheckableWidget<Button>::mirror(const WindowModel& model, WindowChange what) {
  if constexpr (std::is_same_v<Button, QCheckBox>) {
    if (what == WindowChange::Checked) {
      const DWORD type = model.style() & BS_TYPEMASK;
      this->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      this->setCheckState(model.checked() == BST_CHECKED ? Qt::Checked
                          : model.checked() == 2         ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
      MirroredWindow::mirror(model, what);
      return;
    }
  }
  mirrorButton(*this, model, what);
  MirroredWindow::mirror(model, what);
}

template <class Button>
void CheckableWidget<Button>::keyPressEvent(QKeyEvent* e) {
  sendKey(this->hwnd(), e);
}

template <class Button>
void CheckableWidget<Button>::keyReleaseEvent(QKeyEvent* e) {
  sendKey(this->hwnd(), e);
}

template class CheckableWidget<QCheckBox>;
template class CheckableWidget<QRadioButton>;

FrameWidget::FrameWidget(HWND hwnd, QWidget* parent) : Mirrored(hwnd, parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameWidget::mirror(const WindowModel& model, WindowChange what) {
  if (what == WindowChange::Text) {
    title_ = shownText(model.text());
    update();
  }
  MirroredWindow::mirror(model, what);
  // A frame stays behind the controls it surrounds, whatever its place in the template.
  if (what == WindowChange::Moved || what == WindowChange::ZOrder) lower();
}

void FrameWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm(font());
  const int top = title_.isEmpty() ? 1 : fm.height() / 2;
  const QRectF box = QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, 4, 4);
  p.setPen(QPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid), 1));
  p.setBrush(palette().color(QPalette::Window).lighter(104));
  p.drawPath(path);
  if (title_.isEmpty()) return;
  const int labelWidth = fm.horizontalAdvance(QString(title_).remove(QLatin1Char('&'))) + kTitlePadding;
  const int left = std::clamp((width() - labelWidth) / 2, 0, 8);
  const QRect label(left, 0, std::min(labelWidth, width() - left), fm.height());
  p.fillRect(label, palette().color(QPalette::Window));
  style()->drawItemText(&p, label, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title_,
                        QPalette::WindowText);
}

StaticWidget::StaticWidget(HWND hwnd, QWidget* parent, DWORD style) : Mirrored(hwnd, parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const DWORD type = style & 0x0F;
  align_ = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  framed_ = (style & (WS_DLGFRAME | WS_BORDER)) != 0;
}

void StaticWidget::mirror(const WindowModel& model, WindowChange what) {
  if (what == WindowChange::Text) {
    text_ = qt::shownText(model.text());
    fit();
  }
  MirroredWindow::mirror(model, what);
}

bool StaticWidget::oneLine() const { return height() < 2 * fontMetrics().height(); }

// A text that does not fit one line is cut in its middle; the tooltip holds
// it whole (and the mouse must reach the label to show it).
void StaticWidget::fit() {
  QString plain = text_;
  plain.remove(QLatin1Char('&'));
  const int room = framed_ ? width() - 2 * kFrameWidth : width();
  const bool cut = oneLine() && fontMetrics().horizontalAdvance(plain) > room;
  shown_ = cut ? fontMetrics().elidedText(plain, Qt::ElideMiddle, room) : text_;
  setToolTip(cut ? plain : QString());
  setAttribute(Qt::WA_TransparentForMouseEvents, !cut);
  update();
}

void StaticWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fit();
}

void StaticWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) fit();
}

void StaticWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect inside = rect();
  if (framed_) {  // a box of its own: what lies behind it is covered
    p.fillRect(rect(), palette().color(QPalette::Window));
    drawRaisedFrame(p, *this);
    inside.adjust(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
  }
  const int flags = Qt::AlignTop | Qt::TextShowMnemonic | align_ | (oneLine() ? 0 : Qt::TextWordWrap);
  style()->drawItemText(&p, inside, flags, palette(), isEnabled(), shown_, QPalette::WindowText);
}

EditWidget::EditWidget(HWND hwnd, QWidget* parent, DWORD style) : Mirrored(hwnd, parent) {
  setFrame((style & WS_BORDER) != 0);
  setReadOnly((style & ES_READONLY) != 0);
  const DWORD align = style & 0x03;
  setAlignment(align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft);
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled);
}

void EditWidget::mirror(const WindowModel& model, WindowChange what) {
  if (what == WindowChange::Text) {
    const QString text = shownText(model.text());
    if (text != this->text()) setText(text);
  }
  if (what == WindowChange::Selection) {
    const int anchor = shownOffset(model.text(), model.anchor());
    const int caret = shownOffset(model.text(), model.caret());
    if (anchor == caret) {
      setCursorPosition(caret);
    } else {
      setSelection(anchor, caret - anchor);  // the caret ends where the model has it
    }
  }
  MirroredWindow::mirror(model, what);
}

namespace {
// Keys an edit takes as keys; the others type characters.
bool editKey(int key) {
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// Ctrl with the letters of every desktop text field: select all, copy, cut, paste.
bool clipboardKey(const QKeyEvent* e) {
  const Qt::KeyboardModifiers held = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  return held == Qt::ControlModifier &&
         (e->key() == Qt::Key_A || e->key() == Qt::Key_C || e->key() == Qt::Key_X || e->key() == Qt::Key_V);
}
}  // namespace

void EditWidget::keyPressEvent(QKeyEvent* e) {
  e->accept();
  if (clipboardKey(e)) {
    if (forwardKey(hwnd(), e)) forwarded_.insert(e->key());
    return;
  }
  if ((e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
    e->ignore();  // shortcuts and mnemonics belong to the window
    return;
  }
  if (editKey(e->key())) {
    if (forwardKey(hwnd(), e)) forwarded_.insert(e->key());
    return;
  }
  // Typed text goes in as its UTF-8 bytes, one character message each.
  const QByteArray bytes = e->text().toUtf8();
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) input::character(hwnd(), c);
  }
}

void EditWidget::keyReleaseEvent(QKeyEvent* e) {
  // A key's release follows its press, whatever modifiers it reports: the X
  // server may let go of Ctrl before the letter.
  if (!e->isAutoRepeat() && forwarded_.erase(e->key()) != 0) {
    forwardKey(hwnd(), e);
    e->accept();
    return;
  }
  if ((e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
    e->ignore();
    return;
  }
  e->accept();
}

void EditWidget::inputMethodEvent(QInputMethodEvent* e) {
  const QByteArray bytes = e->commitString().toUtf8();
  for (char c : bytes) input::character(hwnd(), c);
  e->accept();
}

void EditWidget::mousePressEvent(QMouseEvent* e) {
  input::click(hwnd());  // the edit takes the focus in the model
  QLineEdit::mousePressEvent(e);
}

ListBoxWidget::ListBoxWidget(HWND hwnd, QWidget* parent, DWORD style) : Mirrored(hwnd, parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setFrameShape((style & WS_BORDER) != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
  setVerticalScrollBarPolicy((style & LBS_DISABLENOSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                             : (style & WS_VSCROLL) != 0        ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListBoxWidget::mirrorItems(const WindowModel& model) {
  const QSignalBlocker block(this);
  mirrorRows(*this, model, [this](int row) { delete takeItem(row); });
}

void ListBoxWidget::mirror(const WindowModel& model, WindowChange what) {
  switch (what) {
    case WindowChange::Items:
      mirrorItems(model);
      [[fallthrough]];
    case WindowChange::Selection: {
      const QSignalBlocker block(this);
      if (model.selection() < 0) {
        clearSelection();
        setCurrentRow(-1);
      } else {
        setCurrentRow(model.selection());
      }
      if (what == WindowChange::Selection) break;
      [[fallthrough]];
    }
    case WindowChange::TopIndex:
      if (QListWidgetItem* top = item(model.topIndex())) scrollToItem(top, QAbstractItemView::PositionAtTop);
      break;
    default:
      break;
  }
  MirroredWindow::mirror(model, what);
}

void ListBoxWidget::mousePressEvent(QMouseEvent* e) {
  const QModelIndex index = indexAt(e->position().toPoint());
  if (index.isValid()) input::chooseItem(hwnd(), static_cast<int16_t>(index.row()));
  e->accept();
}

void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex index = indexAt(e->position().toPoint());
  if (index.isValid()) input::chooseItem(hwnd(), static_cast<int16_t>(index.row()), true);
  e->accept();
}

void ListBoxWidget::keyPressEvent(QKeyEvent* e) { sendKey(hwnd(), e); }
void ListBoxWidget::keyReleaseEvent(QKeyEvent* e) { sendKey(hwnd(), e); }

ComboBoxWidget::ComboBoxWidget(HWND hwnd, QWidget* parent) : Mirrored(hwnd, parent) {
  connect(this, &QComboBox::activated, this, [this](int index) {
    input::chooseItem(this->hwnd(), static_cast<int16_t>(index));
    // Until the model answers, the box shows what the model holds.
    if (const WindowModel* model = WindowModel::find(this->hwnd())) mirror(*model, WindowChange::Selection);
  });
}

void ComboBoxWidget::mirror(const WindowModel& model, WindowChange what) {
  const QSignalBlocker block(this);
  switch (what) {
    case WindowChange::Items:
      mirrorRows(*this, model, [this](int row) { removeItem(row); });
      [[fallthrough]];
    case WindowChange::Selection:
      setCurrentIndex(model.selection());
      break;
    case WindowChange::Moved: {
      // The model's height includes the dropped-down list; the box is one line.
      const RECT r = model.rect();
      setGeometry(r.left, r.top, r.right - r.left, std::min(r.bottom - r.top, sizeHint().height()));
      return;
    }
    default:
      break;
  }
  MirroredWindow::mirror(model, what);
}

namespace {
// The dialog's keys: its default and cancel buttons, and Alt's mnemonics.
bool dialogKeyOfCombo(const QKeyEvent* e) {
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape ||
         (e->modifiers() & Qt::AltModifier) != 0;
}
}  // namespace

void ComboBoxWidget::keyPressEvent(QKeyEvent* e) {
  if (dialogKeyOfCombo(e)) {
    sendKey(hwnd(), e);
    return;
  }
  QComboBox::keyPressEvent(e);  // arrows and the popup end in activated()
}

void ComboBoxWidget::keyReleaseEvent(QKeyEvent* e) {
  if (dialogKeyOfCombo(e)) {
    sendKey(hwnd(), e);
    return;
  }
  QComboBox::keyReleaseEvent(e);
  e->accept();  // the press was Qt's own; its release is too
}

}  // namespace vellato::platform::qt
