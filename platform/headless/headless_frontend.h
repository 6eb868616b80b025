// The headless front-end, which tests install: draws nothing. When the
// program's loop finds no message it runs the next scripted step; with none
// left it answers an open message box with its default button, else reports
// idle and waits for a post. A loop of the program's own that only peeks
// (busy with work of its own, as a render is) runs the busy steps instead,
// one each time it finds no message.
#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/frontend.h"

namespace vellato::platform {

class HeadlessFrontEnd final : public NullFrontEnd {
 public:
  using Step = std::function<void()>;

  // Program's thread (tests set up their script before the loop runs).
  void addStep(Step step);
  size_t pendingSteps() const { return steps_.size(); }
  // Run by PeekMessage without PM_NOYIELD when it finds no message, never by
  // the loop's wait.
  void addBusyStep(Step step);
  size_t pendingBusySteps() const { return busySteps_.size(); }
  // Called each time the loop is idle with no step left; it may post or quit.
  // Idle then waits for a post, from the handler or another thread.
  void setIdleHandler(std::function<void()> handler) { idleHandler_ = std::move(handler); }
  int idleCount() const { return idleCount_; }
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  // Whether LoadLibrary finds the custom-control library (it does unless a
  // test says otherwise).
  void setProvidesCustomControls(bool provides) { customControls_ = provides; }
  // Forgets the script, the idle handler and the records, and provides the
  // custom controls again.
  void reset();

  void waitForMessage() override;
  void yield() override;
  bool providesCustomControls() const override { return customControls_; }

 private:
  std::deque<Step> steps_;
  std::deque<Step> busySteps_;
  std::function<void()> idleHandler_;
  int idleCount_ = 0;
  std::vector<MessageBoxRecord> messageBoxes_;
  bool customControls_ = true;
};

// The one instance, which tests install with setFrontEnd.
HeadlessFrontEnd& headlessFrontEnd();

}  // namespace vellato::platform
