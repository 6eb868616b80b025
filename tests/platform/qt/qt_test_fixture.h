// Fixture for tests of the Qt front-end (offscreen): one QApplication for
// the process, a fresh front-end and an empty window system per test.
#pragma once
#include <QApplication>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/qt/qt_frontend.h"
#include "support/ui_test_fixture.h"

namespace vellato::testing {

inline QApplication& qtApplication() {
  static int argc = 1;
  static char name[] = "vellato-qt-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives until exit, as Qt expects
  return *app;
}

class QtUiTest : public UiTest {
 protected:
  void SetUp() override {
    qtApplication();
    frontEnd_ = std::make_unique<platform::qt::QtFrontEnd>();
    UiTest::SetUp();
  }
  void TearDown() override {
    UiTest::TearDown();
    frontEnd_.reset();
  }
  platform::qt::QtFrontEnd& frontEnd() { return *frontEnd_; }

  // The widget of a window as the kind it must be; a wrong kind fails the test.
  template <class W>
  W& widgetOf(HWND hwnd) {
    W* w = dynamic_cast<W*>(frontEnd_->widget(hwnd));
    if (w == nullptr) throw std::runtime_error("window " + std::to_string(hwnd) + " has no widget of that kind");
    return *w;
  }

 private:
  std::unique_ptr<platform::qt::QtFrontEnd> frontEnd_;
};

}  // namespace vellato::testing
