#include "platform/qt/qt_session.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <climits>

#include "platform/qt/qt_frontend.h"

namespace vellato::platform::qt {

struct QtSession::Parts {
  std::unique_ptr<QApplication> ownApplication;  // null when one already existed
  std::unique_ptr<QtFrontEnd> frontEnd;
};

QtSession::QtSession(int& argc, char** argv) : parts_(std::make_unique<Parts>()) {
  if (QCoreApplication::instance() == nullptr) {
    // The loop wakes Qt for every message another thread posts (a playing
    // song's position notices, many a second); Qt's own event loop wakes
    // for less than GLib's, unless the user asked otherwise.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    parts_->ownApplication = std::make_unique<QApplication>(argc, argv);
  }
  parts_->frontEnd = std::make_unique<QtFrontEnd>();
}

QtSession::~QtSession() {
  parts_->frontEnd.reset();  // before the application it draws with
  parts_->ownApplication.reset();
}

bool QtSession::displayAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool QtSession::setProgramIcon(const unsigned char* data, size_t size) {
  if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  const QImage image = QImage::fromData(data, static_cast<int>(size));
  if (image.isNull()) return false;
  parts_->frontEnd->setProgramIcon(QIcon(QPixmap::fromImage(image)));
  return true;
}

QtFrontEnd& QtSession::frontEnd() { return *parts_->frontEnd; }

}  // namespace vellato::platform::qt
