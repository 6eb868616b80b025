/*
 * Help pages show in one text browser, created on the first showHelp and kept afterwards. Each
 * call replaces its title and HTML, then scrolls to the page's anchor or to the top. closeHelp
 * only hides it, so the next page reuses the same window.
 */
#include "platform/qt/help_viewer.h"

namespace vellato::platform::qt {

void QtHelpViewer::showHelp(const HelpPage& page) {
  if (!browser_) {
    browser_ = std::make_unique<QTextBrowser>();
    browser_->setOpenExternalLinks(false);
    // Beside a dialog-sized panel, readable without scrolling sideways.
    const QFontMetrics fm(browser_->font());
    browser_->resize(fm.averageCharWidth() * 80, fm.height() * 36);
  }
  browser_->setWindowTitle(QString::fromStdString(page.title));
  browser_->setHtml(QString::fromStdString(page.html));
  // An empty anchor shows the page from its start.
  if (page.anchor.empty()) {
    browser_->moveCursor(QTextCursor::Start);
  } else {
    browser_->scrollToAnchor(QString::fromStdString(page.anchor));
  }
  browser_->show();
  browser_->raise();
  browser_->activateWindow();
}

void QtHelpViewer::closeHelp() {
  if (browser_) browser_->hide();
}

}  // namespace vellato::platform::qt
