// The help window as WinHelp leaves it, and the front-end that shows it.
#pragma once
#include <string>

#include "platform/platform_api.h"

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
VELLATO_PLATFORM_API void setHelpViewer(HelpViewer* viewer);

VELLATO_PLATFORM_API bool helpWindowOpen();
// The page last shown (empty when none was).
VELLATO_PLATFORM_API HelpPage shownHelpPage();
// Tests: closed, nothing shown, no file registered.
VELLATO_PLATFORM_API void resetHelp();

}  // namespace vellato::platform
