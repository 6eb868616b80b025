// The file choosers drawn by the Qt front-end: the program's template with
// its lists filled, a name typed and confirmed through the widgets while the
// chooser stays open, and screenshots of the open and the save chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/choosers/file_chooser.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/top_level_widget.h"
#include "platform/ui/dialog.h"
#include "platform/ui/display_context.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "qt_test_fixture.h"
#include "support/chooser_folders.h"
#include "support/watchdog.h"

using namespace vellato::platform::qt;
using vellato::platform::WindowModel;
using vellato::testing::QtUiTest;

namespace {

// Collects the text of every row of a list widget, top to bottom, for comparison with a
// QStringList.
QStringList rows(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

// Creates the artifact folder if it is missing and removes any earlier image first. A failed save
// is then a test failure, not a stale screenshot.
void saveShot(QWidget* window, const char* name) {
  ASSERT_TRUE(QDir().mkpath(VELLATO_ARTIFACT_DIR));
  const QString path = QStringLiteral(VELLATO_ARTIFACT_DIR "/") + name;
  QFile::remove(path);
  ASSERT_TRUE(window->grab().toImage().save(path));
}

class QtChooserTest : public QtUiTest {
 protected:
  void SetUp() override {
    QtUiTest::SetUp();
    // The hook log is reset so that confirmed paths from an earlier test cannot count toward this
    // one.
    vellato::testing::programHookLog() = {};
    // Registers the program's chooser template so GetOpenFileName draws it in place of the plain
    // layout.
    RegisterDialogTemplate(0, vellato::testing::kProgramChooserTemplate, &vellato::testing::programChooserTemplate());
  }
  template <class W>
  W& control(int16_t id) {
    return widgetOf<W>(GetDlgItem(WindowModel::activeModalDialog(), id));
  }

  vellato::testing::Watchdog watchdog_{60};
  vellato::testing::ChooserFolders folders_;
};

TEST_F(QtChooserTest, ProgramTemplateIsDrawnAndAddsFilesTypedIntoItsWidgets) {
  char file[512];
  OPENFILENAME r = vellato::testing::midiFileRequest(file, sizeof file);

  QString title, done, folderShown, place;
  QStringList files, folderRows, selected;
  bool readOnlyShown = true;
  // GetOpenFileName runs its own modal loop, so all inspection and input happens in this
  // zero-delay timer, which fires once the chooser is up.
  QTimer::singleShot(0, [&] {
    const HWND d = WindowModel::activeModalDialog();
    title = frontEnd().widget(d)->windowTitle();
    files = rows(control<ListBoxWidget>(CHOOSER_FILE_LIST));
    folderRows = rows(control<ListBoxWidget>(CHOOSER_FOLDER_LIST));
    folderShown = control<StaticWidget>(CHOOSER_FOLDER_TEXT).text();
    place = control<ComboBoxWidget>(CHOOSER_PLACES_COMBO).currentText();
    // Read-only box visibility is judged relative to the dialog widget, so a hidden dialog does
    // not make the answer false.
    readOnlyShown = frontEnd().widget(GetDlgItem(d, CHOOSER_READ_ONLY_BOX))->isVisibleTo(frontEnd().widget(d));
    auto& name = control<EditWidget>(CHOOSER_NAME_EDIT);
    // Replaces whatever name the chooser preset with the typed text.
    name.selectAll();
    QTest::keyClicks(&name, "c.kar");
    QTest::keyClick(&name, Qt::Key_Return);
    // Nested so it runs after Return has been handled: by then the confirmed name is in the
    // selected list and the cancel button reads "D&one".
    QTimer::singleShot(0, [&] {
      const HWND d2 = WindowModel::activeModalDialog();
      selected = rows(control<ListBoxWidget>(vellato::testing::kSelectedFiles));
      done = control<PushButtonWidget>(IDCANCEL).text();
      saveShot(frontEnd().widget(d2), "qt-file-chooser.png");
      // Leaving through the cancel button makes GetOpenFileName return false, even though a file
      // was confirmed through the hook.
      QTest::mouseClick(&control<PushButtonWidget>(IDCANCEL), Qt::LeftButton);
    });
  });
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_EQ(title, "Select MIDI File(s) to Open");
  EXPECT_EQ(files, (QStringList{"a.mid", "B.MID", "c.kar", "d.Midi", "e.smf"}));
  EXPECT_EQ(folderRows, (QStringList{"..", "Live"}));
  EXPECT_TRUE(folderShown.endsWith("/Songs")) << folderShown.toStdString();
  EXPECT_EQ(place, "Home");
  EXPECT_FALSE(readOnlyShown);
  EXPECT_EQ(selected, QStringList{"c.kar"});
  EXPECT_EQ(done, "D&one");
  // Exactly one confirmation must reach the program's hook, carrying the full path inside the
  // songs folder.
  ASSERT_EQ(vellato::testing::programHookLog().confirmed.size(), 1u);
  EXPECT_EQ(vellato::testing::programHookLog().confirmed[0].path, folders_.songs() + "/c.kar");
}

// The long folder fits its label: the middle gives way, measured in the
// front-end's font.
TEST_F(QtChooserTest, SaveChooserIsDrawnWithItsFolderShortenedToFit) {
  // Deep enough that the full folder cannot fit the chooser's folder label.
  const std::string deep = folders_.songs() + "/Live/Concerts of the Year/Second Night/Encore";
  QDir().mkpath(QString::fromStdString(deep));
  char file[512];
  // The request starts with a full path, so the chooser opens in that deep folder.
  std::snprintf(file, sizeof file, "%s/My Song.vlq", deep.c_str());
  OPENFILENAME r = vellato::testing::sequenceSaveRequest(file, sizeof file);
  QString shown;
  int labelWidth = 0;
  int textWidth = 0;
  QTimer::singleShot(0, [&] {
    auto& label = control<StaticWidget>(CHOOSER_FOLDER_TEXT);
    shown = label.text();
    labelWidth = label.width();
    // Width is measured in the application font, the font the label is drawn in, so the check
    // below compares like with like.
    textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(shown);
    saveShot(frontEnd().widget(WindowModel::activeModalDialog()), "qt-save-chooser.png");
    QTest::mouseClick(&control<PushButtonWidget>(IDOK), Qt::LeftButton);
  });
  // OK accepts the preset name, so the buffer must still hold the same path.
  EXPECT_TRUE(GetSaveFileName(&r));
  EXPECT_EQ(std::string(file), deep + "/My Song.vlq");
  // The shortened text keeps its last folder and replaces the middle with "/...".
  EXPECT_TRUE(shown.contains("/...")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("/Encore")) << shown.toStdString();
  EXPECT_LE(textWidth, labelWidth);
}

// The chooser's answer to a missing file shows every line of its text.
TEST_F(QtChooserTest, MissingFileBoxShowsItsWholeText) {
  char file[512];
  OPENFILENAME r = vellato::testing::midiFileRequest(file, sizeof file);
  // A relative path through folders that do not exist, so confirming it opens a message box.
  const std::string missing = "some/deeply/nested/folder/that is not there/with a long name.mid";
  QString text;
  QRect needed;
  QSize room;
  QTimer::singleShot(0, [&] {
    auto& name = control<EditWidget>(CHOOSER_NAME_EDIT);
    name.selectAll();
    QTest::keyClicks(&name, missing.c_str());
    QTest::keyClick(&name, Qt::Key_Return);
    QTimer::singleShot(0, [&] {
      const HWND box = WindowModel::activeModalDialog();
      // Of the message box's children, the last static label found is the one measured.
      for (HWND child : WindowModel::find(box)->children()) {
        if (auto* label = dynamic_cast<StaticWidget*>(frontEnd().widget(child))) {
          text = label->text();
          room = label->size();
          // Word-wrapped height of the text at the label's width, against a 10000-pixel height so
          // the text is never cut. The check below needs it to fit the label's height.
          needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
        }
      }
      saveShot(frontEnd().widget(box), "qt-chooser-message.png");
      QTest::mouseClick(&control<PushButtonWidget>(IDOK), Qt::LeftButton);
      // The first click closes the message box. The next timer cancels the chooser, which is
      // active again by then.
      QTimer::singleShot(0, [&] { QTest::mouseClick(&control<PushButtonWidget>(IDCANCEL), Qt::LeftButton); });
    });
  });
  EXPECT_FALSE(GetOpenFileName(&r));
  EXPECT_TRUE(text.endsWith("This folder does not exist.\nCheck the path and try again.")) << text.toStdString();
  EXPECT_LE(needed.height(), room.height());
}

TEST_F(QtChooserTest, TextExtentIsMeasuredInTheDialogFont) {
  const HDC dc = GetDC(0);
  ASSERT_NE(dc, 0);
  // Packs the width in the low word and the height in the high word, compared with Qt's own
  // metrics for the same fifteen characters.
  const DWORD extent = GetTextExtent(dc, "Loading song...", 15);
  const QFontMetrics fm(QApplication::font());
  EXPECT_EQ(LOWORD(extent), fm.horizontalAdvance("Loading song..."));
  EXPECT_EQ(HIWORD(extent), fm.height());
  // Returns 1 when the context is released.
  EXPECT_EQ(ReleaseDC(0, dc), 1);
}

}  // namespace
