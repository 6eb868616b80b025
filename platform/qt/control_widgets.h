// The widgets of the standard control kinds (and of the custom-control
// names, which share their kinds and differ only in look).
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/mirrored_window.h"

namespace vellato::platform::qt {

// A child window of a program class (or a child dialog): a plain area, or
// what the program drew into it at its last paint.
class ChildWindowWidget final : public Mirrored<QWidget> {
 public:
  using Mirrored::Mirrored;
  void mirror(const WindowModel& model, WindowChange what) override;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// A font a program chose, as Qt draws and measures it.
QFont programFont(const FontSpec& font);

class PushButtonWidget final : public Mirrored<QPushButton> {
 public:
  PushButtonWidget(HWND hwnd, QWidget* parent);
  void mirror(const WindowModel& model, WindowChange what) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
};

// Check boxes and radio buttons, one class over Qt's two looks: Qt never
// flips them; the model does. A check box may show a third state.
template <class Button>
class CheckableWidget final : public Mirrored<Button> {
 public:
  CheckableWidget(HWND hwnd, QWidget* parent);
  void mirror(const WindowModel& model, WindowChange what) override;

 protected:
  void nextCheckState() override {}
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
};
using CheckBoxWidget = CheckableWidget<QCheckBox>;
using RadioButtonWidget = CheckableWidget<QRadioButton>;
extern template class CheckableWidget<QCheckBox>;
extern template class CheckableWidget<QRadioButton>;

// Group boxes and shade frames: a thin rounded frame with an optional title,
// 8 pixels in from the left where the frame has room for it, else nearer.
class FrameWidget final : public Mirrored<QWidget> {
 public:
  // Beside the title's text, on the frame's line.
  static constexpr int kTitlePadding = 8;

  FrameWidget(HWND hwnd, QWidget* parent);
  void mirror(const WindowModel& model, WindowChange what) override;
  const QString& title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString title_;
};

// Static text: left, centred or right, & marks a mnemonic. Words wrap in a
// place that holds two lines or more; in one that holds a line, a text too
// long for it is cut in its middle and shown whole in its tooltip. A dialog
// frame or border style draws a frame around the place.
class StaticWidget final : public Mirrored<QWidget> {
 public:
  StaticWidget(HWND hwnd, QWidget* parent, DWORD style);
  void mirror(const WindowModel& model, WindowChange what) override;
  const QString& text() const { return text_; }
  // The text as drawn: whole, or cut in its middle.
  const QString& shownText() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void fit();
  bool oneLine() const;

  QString text_;
  QString shown_;
  int align_ = 0;
  bool framed_ = false;
};

// Single-line edit: typing becomes characters and keys of the input API.
class EditWidget final : public Mirrored<QLineEdit> {
 public:
  EditWidget(HWND hwnd, QWidget* parent, DWORD style);
  void mirror(const WindowModel& model, WindowChange what) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::set<int> forwarded_;  // keys pressed and handed to the model, whose releases follow
};

class ListBoxWidget final : public Mirrored<QListWidget> {
 public:
  ListBoxWidget(HWND hwnd, QWidget* parent, DWORD style);
  void mirror(const WindowModel& model, WindowChange what) override;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void mirrorItems(const WindowModel& model);
};

// Drop-down list: the popup picks, the model decides what shows.
class ComboBoxWidget final : public Mirrored<QComboBox> {
 public:
  ComboBoxWidget(HWND hwnd, QWidget* parent);
  void mirror(const WindowModel& model, WindowChange what) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
};

}  // namespace vellato::platform::qt
