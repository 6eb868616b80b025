#include "platform/qt/qt_session.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/qt/qt_frontend.h"

namespace vellato::platform::qt {
namespace {

// While Qt starts: its fatal error (no platform plugin could reach the
// display) ends the process with one line and status 1 instead of an abort,
// and its other messages wait, to be told only when it did start.
class StartingQt {
 public:
  explicit StartingQt(const char* unreachableDisplay) {
    line_ = unreachableDisplay;
    held_.clear();
    previous_ = qInstallMessageHandler(&StartingQt::message);
  }
  ~StartingQt() {
    qInstallMessageHandler(previous_);
    for (const auto& [type, text] : held_) {
      if (previous_ != nullptr) {
        previous_(type, QMessageLogContext(), text);
      } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
      }
    }
    held_.clear();
  }
  StartingQt(const StartingQt&) = delete;
  StartingQt& operator=(const StartingQt&) = delete;

 private:
  static void message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
      held_.emplace_back(type, text);
      return;
    }
    if (line_ == nullptr) {
      if (previous_ != nullptr) previous_(type, context, text);
      return;  // Qt aborts
    }
    std::fprintf(stderr, "%s\n", line_);
    std::fflush(stderr);
    _exit(1);
  }

  static inline const char* line_ = nullptr;
  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<std::pair<QtMsgType, QString>> held_;
};

}  // namespace

struct QtSession::Parts {
  std::unique_ptr<QApplication> ownApplication;  // null when one already existed
  std::unique_ptr<QtFrontEnd> frontEnd;
};

QtSession::QtSession(int& argc, char** argv, const char* unreachableDisplay) : parts_(std::make_unique<Parts>()) {
  if (QCoreApplication::instance() == nullptr) {
    // The loop wakes Qt for every message another thread posts (a playing
    // song's position notices, many a second); Qt's own event loop wakes
    // for less than GLib's, unless the user asked otherwise.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    StartingQt starting(unreachableDisplay);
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
