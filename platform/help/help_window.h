// The help window as WinHelp leaves it, and the front-end that shows it.
#pragma once
#include <string>

namespace vellato::platform {

struct HelpPage {
  std::string title;
  std::string html;
  std::string anchor;  // empty: the top of the page
};

class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // On the program's thread.
  virtual void showHelp(const HelpPage& page) = 0;
  virtual void closeHelp() = 0;
};

// The front-end that draws the help window; nullptr draws nothing (the
// state below is kept all the same).
void setHelpViewer(HelpViewer* viewer);

bool helpWindowOpen();
// The page last shown (empty when none was).
HelpPage shownHelpPage();
// Tests: closed, nothing shown, no file registered.
void resetHelp();

}  // namespace vellato::platform
