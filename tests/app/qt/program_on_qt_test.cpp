// The program on the Qt front-end (offscreen): the panel and the
// configuration dialog as a user sees them, saved as screenshots into the
// build's test-artifacts folder, with every control shown whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <deque>
#include <functional>
#include <tuple>

#include "app/panel/control_panel.h"
#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/qt_frontend.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/string_table.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "qt_test_fixture.h"
#include "support/chooser_folders.h"
#include "support/karaoke_song.h"
#include "support/playback_session.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

class ProgramOnQt : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    qtApplication();
    frontEnd_ = std::make_unique<platform::qt::QtFrontEnd>(dialogFont());
  }
  // The font the desktop gives the program.
  virtual QFont dialogFont() const { return platform::qt::standInDialogFont(); }
  void TearDown() override {
    ProgramTest::TearDown();
    frontEnd_.reset();
  }

  // Steps run when the program's loop waits in Qt's event loop with no
  // message left, as the headless front-end runs them.
  void onQt(std::function<void()> step) {
    onQtOnce([] { return true; }, std::move(step));
  }
  // A step that waits, idle after idle, until `ready` holds (a modal loop of
  // the program that ends by itself, say).
  void onQtOnce(std::function<bool()> ready, std::function<void()> step) {
    steps_.push_back({std::move(ready), std::move(step)});
  }
  int runOnQt() {
    onQt([] { input::close(app.hPanel); });
    return runOnQtUntilItEnds();
  }
  // For a script that ends the program itself (a program still running
  // after it is ended by the watchdog).
  int runOnQtUntilItEnds() {
    runNextWhenIdle();
    return runProgram();
  }

  void panelAndConfigurationWhole(const std::string& suffix);
  QWidget* widget(HWND hwnd) { return frontEnd_->widget(hwnd); }
  platform::qt::QtFrontEnd& qtFrontEnd() { return *frontEnd_; }

  // Saves the window's picture; returns it.
  QImage screenshot(HWND hwnd, const char* name) {
    const QImage image = widget(hwnd)->grab().toImage();
    QDir().mkpath(VELLATO_ARTIFACT_DIR);
    EXPECT_TRUE(image.save(QString(VELLATO_ARTIFACT_DIR) + "/" + name)) << name;
    return image;
  }

  // Every control of a dialog is shown inside it, and its text fits its width.
  void expectWholeControls(HWND dialog) {
    QWidget* d = widget(dialog);
    for (HWND child : WindowModel::find(dialog)->children()) {
      const WindowModel* model = WindowModel::find(child);
      QWidget* w = widget(child);
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->isVisible()) << model->id() << " " << model->text();
      EXPECT_TRUE(d->rect().contains(w->geometry())) << model->id() << " " << model->text();
      const QString text = QString::fromStdString(model->text()).remove(QLatin1Char('&'));
      if (text.isEmpty()) continue;
      int needed = w->fontMetrics().horizontalAdvance(text);
      if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
        needed += w->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
      }
      const bool frame = dynamic_cast<platform::qt::FrameWidget*>(w) != nullptr;
      if (frame) needed += platform::qt::FrameWidget::kTitlePadding;
      if (frame || qobject_cast<QAbstractButton*>(w) != nullptr || model->kind() == platform::ControlKind::Static) {
        EXPECT_LE(needed, w->width()) << "text cut: " << model->id() << " \"" << model->text() << "\"";
      }
    }
  }

 private:
  void runNextWhenIdle() {
    QTimer::singleShot(0, [this] {
      MSG waiting;
      if (PeekMessage(&waiting, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD) || !steps_.front().ready()) {
        runNextWhenIdle();
        return;
      }
      std::function<void()> step = std::move(steps_.front().run);
      steps_.pop_front();
      step();
      if (!steps_.empty()) runNextWhenIdle();
    });
  }

  std::unique_ptr<platform::qt::QtFrontEnd> frontEnd_;
  struct Step {
    std::function<bool()> ready;
    std::function<void()> run;
  };
  std::deque<Step> steps_;
};

// The panel and the configuration dialog whole, their pictures saved with
// `suffix` in their names; a device name longer than its place in the status
// line is shown on one line, cut in its middle, whole in its tooltip.
void ProgramOnQt::panelAndConfigurationWhole(const std::string& suffix) {
  QImage panel;
  QImage config;
  onQt([&] {
    ASSERT_NE(widget(app.hPanel), nullptr);
    EXPECT_TRUE(widget(app.hPanel)->isVisible());
    EXPECT_EQ(widget(app.hPanel)->windowTitle(), "Vellato - No File");
    EXPECT_FALSE(widget(app.hRunningWnd)->isVisible());
    // The running window's class icon is the program's icon.
    EXPECT_FALSE(widget(app.hRunningWnd)->windowIcon().isNull());
    expectWholeControls(app.hPanel);
    panel = screenshot(app.hPanel, ("vellato-panel" + suffix + ".png").c_str());
    SetDlgItemText(app.hPanel, kDeviceStatus, "Built-in Synthesizer");
    const auto* status = dynamic_cast<platform::qt::StaticWidget*>(widget(panelItem(kDeviceStatus)));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->toolTip(), "Built-in Synthesizer");
    const QString shown = status->shownText();
    EXPECT_TRUE(shown.startsWith("Built") && shown.endsWith("zer") && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->width());
    screenshot(app.hPanel, ("vellato-panel-long-device" + suffix + ".png").c_str());
    SetDlgItemText(app.hPanel, kDeviceStatus, "MIDI_MAPPER");
    EXPECT_EQ(status->toolTip(), "") << "a text that fits needs no tooltip";
    // A desktop theme that gives push buttons a font of their own, as themes do.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 20), "QPushButton");
    click(kConfigureButton);
  });
  onQt([&] {
    const HWND dialog = WindowModel::activeModalDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(widget(GetDlgItem(dialog, IDOK))->font(), qtFrontEnd().dialogFont())
        << "drawn in the font the layout was measured with";
    QApplication::setFont(qtFrontEnd().dialogFont());
    EXPECT_EQ(widget(dialog)->windowTitle(), "Vellato Configuration");
    expectWholeControls(dialog);
    config = screenshot(dialog, ("vellato-configuration" + suffix + ".png").c_str());
    EXPECT_TRUE(input::click(GetDlgItem(dialog, IDCANCEL)));
  });
  onQt([&] { click(kHelpButton); });
  onQt([&] {
    QTextBrowser* help = qtFrontEnd().helpViewer().browser();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Vellato Help");
    EXPECT_TRUE(help->toPlainText().contains("Configure"));
  });
  EXPECT_EQ(runOnQt(), 0);
  EXPECT_FALSE(qtFrontEnd().helpViewer().browser()->isVisible());
  // The pictures are the dialogs' size, not empty.
  EXPECT_GT(panel.width(), 300);
  EXPECT_GT(panel.height(), 150);
  EXPECT_GT(config.width(), 150);
}

TEST_F(ProgramOnQt, PanelAndConfigurationDialogAsTheUserSeesThem) { panelAndConfigurationWhole(""); }

// A desktop whose font is wider than the stand-in for the classic dialog
// font (DejaVu Sans, as where Liberation Sans is missing): every window is
// drawn in it and laid out by it, and no label is cut.
class ProgramOnQtInAWiderFont : public ProgramOnQt {
 protected:
  QFont dialogFont() const override {
    QFont font = platform::qt::standInDialogFont();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    return font;
  }
};

TEST_F(ProgramOnQtInAWiderFont, PanelAndConfigurationDialogAsTheUserSeesThem) {
  ASSERT_EQ(QFontInfo(dialogFont()).family(), QStringLiteral("DejaVu Sans"))
      << "scripts/install-deps.sh installs fonts-dejavu-core";
  const QString labels = QStringLiteral("Current Normal Tempo Pct. Built-in Synthesizer");
  ASSERT_GT(QFontMetrics(dialogFont()).horizontalAdvance(labels),
            QFontMetrics(platform::qt::standInDialogFont()).horizontalAdvance(labels) * 21 / 20)
      << "at least 5% wider";
  panelAndConfigurationWhole("-wide-font");
}

TEST_F(ProgramOnQt, TrackAndVoiceDialogsAsTheUserSeesThem) {
  // The demo song: a conductor track, then flute, strings, bass and drums.
  const std::string song = std::string(VELLATO_SOURCE_DIR) + "/examples/demo-song.mid";
  auto trackItem = [](int16_t id) { return GetDlgItem(app.hTrackDlg, id); };
  QImage overview;
  QImage track;
  QImage voice;
  onQt([&] {
    addEntries({song});
    click(kTracksButton);
  });
  onQt([&] {
    ASSERT_NE(app.hTrackDlg, 0);
    EXPECT_EQ(widget(app.hTrackDlg)->windowTitle(), "Track Control");
    EXPECT_EQ(text(trackItem(kFirstChannelLabel + 0)), "Flute");
    expectWholeControls(app.hTrackDlg);
    overview = screenshot(app.hTrackDlg, "vellato-track-dialog-overview.png");
    EXPECT_TRUE(input::click(trackItem(kVoiceButton)));
  });
  onQt([&] { EXPECT_TRUE(input::holdArrow(trackItem(kTrackSpin), SB_LINEUP, 4)); });
  onQt([&] {
    // The bass track: its channel selected, the voice dialog at its group.
    EXPECT_EQ(text(trackItem(kInstrumentName)), "Electric Bass (finger)");
    EXPECT_TRUE(checked(app.hTrackDlg, kFirstChannelButton + 2));
    expectWholeControls(app.hTrackDlg);
    track = screenshot(app.hTrackDlg, "vellato-track-dialog.png");
    ASSERT_NE(app.hVoiceDlg, 0);
    EXPECT_EQ(widget(app.hVoiceDlg)->windowTitle(), "Voice Selection");
    EXPECT_EQ(text(GetDlgItem(app.hVoiceDlg, kCurrentVoice)), "Electric Bass (finger)");
    expectWholeControls(app.hVoiceDlg);
    voice = screenshot(app.hVoiceDlg, "vellato-voice-dialog.png");
    // Every group and instrument name fits its list (with the item's margins).
    for (const auto& [listId, first, count] :
         {std::tuple{kGroupList, kGroupNames, 16u}, {kInstrumentList, kInstrumentNames, 128u}}) {
      auto* list = qobject_cast<QAbstractScrollArea*>(widget(GetDlgItem(app.hVoiceDlg, listId)));
      ASSERT_NE(list, nullptr);
      for (UINT id = first; id < first + count; ++id) {
        char name[64] = "";
        LoadString(app.hInstance, id, name, sizeof name);
        const int width = list->fontMetrics().horizontalAdvance(QString::fromUtf8(name));
        EXPECT_LE(width + 6, list->viewport()->width()) << name;
      }
    }
  });
  EXPECT_EQ(runOnQt(), 0);
  EXPECT_GT(track.width(), 200);
  EXPECT_GT(track.height(), 130);
  EXPECT_EQ(overview.size(), track.size());
  EXPECT_GT(voice.width(), 140);
}

// How many pixels of the picture are near `colour` (each channel within 24).
int pixelsNear(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
          std::abs(c.blue() - colour.blue()) < 24) {
        ++count;
      }
    }
  }
  return count;
}

// The lyrics and channels windows beside the panel as the user sees them, a
// karaoke song playing: a line half sung, its next line, the verse's marker;
// the channels' instruments and meters.
TEST_F(ProgramOnQt, LyricsAndChannelsWindowsAsTheUserSeesThem) {
  QImage lyrics;
  QImage channels;
  onQt([&] {
    addEntries({songFile("little star.kar", karaokeSong(LyricStyle::KarFile))});
    EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kLyricsCommand));
    EXPECT_TRUE(input::systemMenuCommand(app.hPanel, kChannelsCommand));
  });
  onQt([&] {
    ASSERT_NE(app.hLyricsWnd, 0);
    ASSERT_NE(app.hChannelsWnd, 0);
    click(kPlayButton);
  });
  // Just after the third syllable of the first line, a note struck a moment ago.
  onQt([] {
    testapi::advanceMilliseconds(static_cast<uint32_t>(karaokeSyllableTick(0, 3) * 500 / kKaraokeDivision) + 40);
  });
  onQt([&] {
    EXPECT_TRUE(widget(app.hLyricsWnd)->isVisible());
    lyrics = screenshot(app.hLyricsWnd, "vellato-lyrics.png");
    expectWholeControls(app.hChannelsWnd);
    channels = screenshot(app.hChannelsWnd, "vellato-channels.png");
    click(kStopButton);
  });
  EXPECT_EQ(runOnQt(), 0);
  ASSERT_FALSE(lyrics.isNull());
  ASSERT_FALSE(channels.isNull());
  EXPECT_GT(lyrics.width(), 300);
  // The sung part in its highlight, the rest of the line to sing, and the next line.
  EXPECT_GT(pixelsNear(lyrics, QColor(255, 196, 0)), 100) << "no sung part";
  EXPECT_GT(pixelsNear(lyrics, QColor(240, 240, 240)), 100) << "no part to sing";
  EXPECT_GT(pixelsNear(lyrics, QColor(128, 138, 160)), 100) << "no next line";
  EXPECT_GT(channels.height(), 16 * 10) << "sixteen rows";
}

// Whether a widget draws a frame along its edge: the middle of its left edge
// is not the window's background.
bool drawsAFrame(QWidget* w) {
  const QImage image = w->grab().toImage();
  return QColor(image.pixel(0, image.height() / 2)) != w->palette().color(QPalette::Window);
}

// The library's prompts over the panel: the status box shows its whole text
// on one line, and it and the one-line prompt draw their frames.
TEST_F(ProgramOnQt, TheLibrarysStatusBoxAndPromptAreWholeAndFramed) {
  const char* kStatus = "Reading the SoundFont, please wait a moment";
  char answer[32] = "";
  onQt([&] {
    const HWND label = _statusBox(app.hPanel, kStatus);
    ASSERT_NE(label, 0);
    const auto* shown = dynamic_cast<platform::qt::StaticWidget*>(widget(label));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->shownText(), kStatus) << "the whole text, not cut";
    EXPECT_EQ(shown->toolTip(), "");
    QWidget* box = widget(GetParent(label));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(drawsAFrame(box)) << "the status box's frame";
    screenshot(GetParent(label), "library-status-box.png");
    EXPECT_EQ(_statusBox(app.hPanel, ""), 0);
    // The prompt runs a loop of its own: the next step runs inside it.
    QTimer::singleShot(0, [&] { EXPECT_EQ(_GetString("Marker name:", answer, app.hPanel), 5); });
  });
  onQt([&] {
    // While the prompt waits for its answer.
    QWidget* frame = widget(GetDlgItem(app.hPanel, 1000));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(drawsAFrame(frame)) << "the prompt's frame";
    screenshot(app.hPanel, "library-prompt.png");
    EXPECT_TRUE(input::text(GetDlgItem(app.hPanel, 1002), "Verse"));
    EXPECT_TRUE(input::key(GetDlgItem(app.hPanel, 1002), VK_RETURN));
  });
  EXPECT_EQ(runOnQt(), 0);
  EXPECT_STREQ(answer, "Verse");
}

// The desktop session's end reaches Qt as a quit request (the session
// manager's "die"): the program ends as closing it does, every note released.
TEST_F(ProgramOnQt, TheSessionsEndEndsTheProgramAsClosingItDoes) {
  onQt([&] {
    addEntries({songFile("song.mid", plainSong(8))});
    click(kPlayButton);
  });
  onQt([&] {
    ASSERT_TRUE(testing::advanceUntilSent(2, 2000));
    ASSERT_NE(_TestPlay(), 0);
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
  });
  EXPECT_EQ(runOnQtUntilItEnds(), 0);
  EXPECT_EQ(app.hPanel, 0);
  EXPECT_TRUE(testing::everyNoteReleased(testing::sentMessages()));
}

// A drag from the file manager, as Qt delivers it to the panel: the drop
// cursor refuses other files, and songs dropped join the play list.
TEST_F(ProgramOnQt, FilesDraggedOntoThePanel) {
  const std::string song = songFile("song one.mid", plainSong(1));
  const std::string notes = scratch.file("notes.txt");
  scratch.write("notes.txt", "not a song");
  const auto drag = [](const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    urls.push_back(QUrl(QStringLiteral("https://example.org/remote.mid")));  // never taken
    data->setUrls(urls);
    return data;
  };
  // Whether the widget accepted the event.
  const auto send = [](QWidget* target, QEvent&& e) {
    e.setAccepted(false);
    QCoreApplication::sendEvent(target, &e);
    return e.isAccepted();
  };
  onQt([&] {
    QWidget* panel = widget(app.hPanel);
    const QPoint inside = panel->rect().center();
    const auto refused = drag({notes});
    EXPECT_FALSE(send(panel, QDragEnterEvent(inside, Qt::CopyAction, refused.get(), Qt::LeftButton, Qt::NoModifier)));
    EXPECT_FALSE(send(panel, QDropEvent(inside, Qt::CopyAction, refused.get(), Qt::LeftButton, Qt::NoModifier)));
    const auto songs = drag({notes, song});
    EXPECT_TRUE(send(panel, QDragEnterEvent(inside, Qt::CopyAction, songs.get(), Qt::LeftButton, Qt::NoModifier)));
    EXPECT_TRUE(send(panel, QDragMoveEvent(inside, Qt::CopyAction, songs.get(), Qt::LeftButton, Qt::NoModifier)));
    EXPECT_TRUE(send(panel, QDropEvent(inside, Qt::CopyAction, songs.get(), Qt::LeftButton, Qt::NoModifier)));
  });
  onQt([&] {
    EXPECT_EQ(playListItems(), (std::vector<std::string>{song}));
    EXPECT_EQ(widget(app.hPanel)->windowTitle(), QString::fromStdString("Vellato - " + song));
  });
  EXPECT_EQ(runOnQt(), 0);
}

// "Render to WAV…" from the panel's context menu (beside "SoundFont…"): the
// status box while the song renders, as the user sees it, and its Cancel.
TEST_F(ProgramOnQt, RenderFromThePanelsContextMenu) {
  const std::string song = std::string(VELLATO_SOURCE_DIR) + "/examples/demo-song.mid";
  QString item;
  QString soundFontItem;
  QImage box;
  auto statusBox = [] {
    for (HWND top : WindowModel::topLevelWindows()) {
      if (WindowModel::find(top)->text() == "Render to WAV") return top;
    }
    return HWND{0};
  };
  onQt([&] { addEntries({song}); });
  onQt([&] {
    QWidget* panel = widget(app.hPanel);
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), panel->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(panel, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->actions().size(), 2);  // the play modes and the views follow
    item = menu->actions()[0]->text();
    soundFontItem = menu->actions()[1]->text();
    menu->actions()[0]->trigger();
    menu->close();
  });
  onQt([&] { EXPECT_TRUE(confirmName("demo")); });
  onQt([&] {
    const HWND status = statusBox();
    ASSERT_NE(status, 0) << "the song renders";
    expectWholeControls(status);
    box = screenshot(status, "vellato-render.png");
    EXPECT_TRUE(input::click(GetDlgItem(status, IDCANCEL)));
  });
  onQtOnce([&] { return statusBox() == 0; }, [] {});
  EXPECT_EQ(runOnQt(), 0);
  EXPECT_EQ(item, QString::fromUtf8("Render to WAV\xE2\x80\xA6"));
  EXPECT_EQ(soundFontItem, QString::fromUtf8("SoundFont\xE2\x80\xA6"));
  EXPECT_GT(box.width(), 200);
  EXPECT_EQ(scratch.listing().find("demo.wav"), std::string::npos) << "cancelled: nothing kept";
}

}  // namespace
}  // namespace vellato::testing
