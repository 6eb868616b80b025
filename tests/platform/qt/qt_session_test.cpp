// The session starts the Qt front-end for code that does not include Qt.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include "platform/qt/qt_frontend.h"
#include "platform/qt/qt_session.h"
#include "platform/ui/window.h"
#include "qt_test_fixture.h"

using vellato::platform::qt::QtSession;

namespace {

// The QApplication is created here, once per process, and QtSession adds the front-end; this
// fixture builds no front-end of its own.
class QtSessionTest : public vellato::testing::UiTest {
 protected:
  void SetUp() override {
    // The shared QApplication has to exist before the base setup and before any QtSession in the
    // test body.
    vellato::testing::qtApplication();
    UiTest::SetUp();
  }
};

TEST_F(QtSessionTest, InstallsItsFrontEndWhileItLives) {
  int argc = 1;
  char name[] = "session";
  char* argv[] = {name, nullptr};
  {
    // The inner block ends the session's life before the check after it runs.
    QtSession session(argc, argv);
    EXPECT_EQ(&vellato::platform::frontEnd(), &session.frontEnd());
    // The window is made through the window API, not through Qt; WS_VISIBLE is what should make
    // its widget visible.
    const HWND w = CreateWindow("STATIC", "shown", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0);
    ASSERT_NE(session.frontEnd().widget(w), nullptr);
    EXPECT_TRUE(session.frontEnd().widget(w)->isVisible());
    DestroyWindow(w);
  }
  // Once the session is destroyed, the global front-end is no longer a QtFrontEnd.
  EXPECT_EQ(dynamic_cast<vellato::platform::qt::QtFrontEnd*>(&vellato::platform::frontEnd()), nullptr);
}

TEST_F(QtSessionTest, ProgramIconFromImageBytes) {
  int argc = 1;
  char name[] = "session";
  char* argv[] = {name, nullptr};
  QtSession session(argc, argv);
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  // The PNG is encoded in memory, so setProgramIcon is handed bytes and no file.
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  const auto* bytes = reinterpret_cast<const unsigned char*>(png.constData());
  ASSERT_TRUE(session.setProgramIcon(bytes, static_cast<size_t>(png.size())));
  // Pixel (16, 16) is the centre of the 32 by 32 icon, which was filled with a single colour.
  EXPECT_EQ(session.frontEnd().programIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::darkCyan));
  const unsigned char notAnImage[] = {'M', 'T', 'h', 'd'};
  // Four bytes of no image format are refused, and so is a null pointer with a nonzero length.
  EXPECT_FALSE(session.setProgramIcon(notAnImage, sizeof notAnImage));
  EXPECT_FALSE(session.setProgramIcon(nullptr, 10));
}

}  // namespace
