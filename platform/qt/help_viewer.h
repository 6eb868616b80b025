// The help window: the program's help page in a text browser of its own.
#pragma once
#include <QTextBrowser>
#include <memory>

#include "platform/help/help_window.h"

namespace vellato::platform::qt {

class QtHelpViewer final : public HelpViewer {
 public:
  void showHelp(const HelpPage& page) override;
  void closeHelp() override;
  // The browser, nullptr until the help was first shown.
  QTextBrowser* browser() const { return browser_.get(); }

 private:
  std::unique_ptr<QTextBrowser> browser_;
};

}  // namespace vellato::platform::qt
