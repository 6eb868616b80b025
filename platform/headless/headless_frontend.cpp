#include "platform/headless/headless_frontend.h"

namespace vellato::platform {

void HeadlessFrontEnd::addStep(Step step) { steps_.push_back(std::move(step)); }

void HeadlessFrontEnd::addBusyStep(Step step) { busySteps_.push_back(std::move(step)); }

void HeadlessFrontEnd::yield() {
  if (busySteps_.empty()) return;
  Step step = std::move(busySteps_.front());
  busySteps_.pop_front();
  step();
}

void HeadlessFrontEnd::reset() {
  steps_.clear();
  busySteps_.clear();
  idleHandler_ = nullptr;
  idleCount_ = 0;
  messageBoxes_.clear();
  customControls_ = true;
  forgetWake();
}

void HeadlessFrontEnd::waitForMessage() {
  if (!steps_.empty()) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return;
  }
  MessageBoxRecord box;
  if (answerMessageBox(box)) {
    messageBoxes_.push_back(std::move(box));
    return;
  }
  ++idleCount_;
  if (idleHandler_) idleHandler_();
  // A post (the handler's own too) wakes the wait at once.
  NullFrontEnd::waitForMessage();
}

HeadlessFrontEnd& headlessFrontEnd() {
  static HeadlessFrontEnd* f = new HeadlessFrontEnd();  // never freed: other threads may wake it at exit
  return *f;
}

}  // namespace vellato::platform
