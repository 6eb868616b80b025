#include "platform/headless/headless_frontend.h"

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window_model.h"

namespace vellato::platform {

void HeadlessFrontEnd::addStep(Step step) { steps_.push_back(std::move(step)); }

void HeadlessFrontEnd::reset() {
  steps_.clear();
  idleHandler_ = nullptr;
  idleCount_ = 0;
  messageBoxes_.clear();
  std::lock_guard lock(wakeMutex_);
  woken_ = false;
}

void HeadlessFrontEnd::windowChanged(HWND, WindowChange) {}

// The default button of the innermost message box is pressed, as a user
// would, through the input path; the box is recorded for the test.
bool HeadlessFrontEnd::answerMessageBox() {
  const HWND box = WindowModel::activeModalDialog();
  const WindowModel* model = WindowModel::find(box);
  if (model == nullptr || !model->messageBox()) return false;
  MessageBoxRecord record;
  record.caption = model->text();
  record.type = model->messageBoxType();
  HWND button = 0;
  for (HWND child : model->children()) {
    const WindowModel* c = WindowModel::find(child);
    if (c->kind() == ControlKind::Static && record.text.empty()) record.text = c->text();
    if (c->kind() == ControlKind::Button && (c->style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) button = child;
  }
  if (button == 0 || !input::click(button)) return false;
  record.answer = WindowModel::find(button)->id();
  messageBoxes_.push_back(std::move(record));
  return true;
}

void HeadlessFrontEnd::waitForMessage() {
  if (!steps_.empty()) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return;
  }
  if (answerMessageBox()) return;
  ++idleCount_;
  if (idleHandler_) idleHandler_();
  // A post (the handler's own too) wakes the wait at once.
  std::unique_lock lock(wakeMutex_);
  wakeSignal_.wait(lock, [this] { return woken_; });
  woken_ = false;
}

void HeadlessFrontEnd::wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeSignal_.notify_one();
}

HeadlessFrontEnd& headlessFrontEnd() {
  static HeadlessFrontEnd* f = new HeadlessFrontEnd();  // never freed: other threads may wake it at exit
  return *f;
}

}  // namespace vellato::platform
