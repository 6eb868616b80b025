// The headless front-end: draws nothing. When the program's loop finds no
// message it runs the next scripted step; with none left it answers an open
// message box with its default button, else reports idle and waits for a post.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/frontend.h"

namespace vellato::platform {

struct MessageBoxRecord {
  std::string caption;
  std::string text;
  UINT type = 0;
  int16_t answer = 0;  // the button the front-end pressed
};

class HeadlessFrontEnd final : public FrontEnd {
 public:
  using Step = std::function<void()>;

  // Program's thread (tests set up their script before the loop runs).
  void addStep(Step step);
  size_t pendingSteps() const { return steps_.size(); }
  // Called each time the loop is idle with no step left; it may post or quit.
  // Idle then waits for a post, from the handler or another thread.
  void setIdleHandler(std::function<void()> handler) { idleHandler_ = std::move(handler); }
  int idleCount() const { return idleCount_; }
  const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }
  // Forgets the script, the idle handler and the records.
  void reset();

  void windowChanged(HWND hwnd, WindowChange what) override;
  void waitForMessage() override;
  void wake() override;

 private:
  bool answerMessageBox();

  std::deque<Step> steps_;
  std::function<void()> idleHandler_;
  int idleCount_ = 0;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::mutex wakeMutex_;
  std::condition_variable wakeSignal_;
  bool woken_ = false;  // guarded by wakeMutex_
};

// The instance used when no other front-end is installed.
HeadlessFrontEnd& headlessFrontEnd();

}  // namespace vellato::platform
