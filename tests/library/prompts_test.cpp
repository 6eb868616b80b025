// The debug kit's prompts, driven through the headless front-end: the text
// prompt and its keys, the status box sized by the front-end's measure, the
// open chooser for one MIDI file, and the number reader.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "library/tonekit.h"
#include "platform/choosers/file_chooser.h"
#include "platform/headless/headless_frontend.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/chooser_folders.h"
#include "support/ui_test_fixture.h"
#include "support/watchdog.h"

namespace input = vellato::platform::input;
using vellato::platform::headlessFrontEnd;
using vellato::platform::WindowModel;

namespace {

// These ids are the three child windows that _GetString creates on its parent; the tests check
// their geometry while the prompt is open and that none is left afterwards.
constexpr int16_t kPromptIds[] = {1000, 1001, 1002};  // frame, label, field

TEST(GetNum, EmptyTextReadsNothingAndANumberIsStored) {
  int16_t target = 7;
  EXPECT_EQ(_GetNum("", &target), 0);
  EXPECT_EQ(target, 7);
  EXPECT_EQ(_GetNum(nullptr, &target), 0);
  const struct {
    const char* text;
    int16_t expected;
  } cases[] = {{"42", 42}, {"  -17 beats", -17}, {"+5", 5}, {"32767", 32767}, {"-32768", -32768}, {"70000", 4464}};
  for (const auto& c : cases) {
    target = 0;
    EXPECT_EQ(_GetNum(c.text, &target), 1) << c.text;
    EXPECT_EQ(target, c.expected) << c.text;
  }
  target = 9;
  EXPECT_EQ(_GetNum("tempo", &target), 1);  // no number: the target stays
  EXPECT_EQ(target, 9);
}

class Prompts : public vellato::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The prompt's child windows are placed relative to this 500 by 200 popup at the origin.
    parent_ = CreateWindow("STATIC", "Panel", WS_POPUP | WS_VISIBLE, 0, 0, 500, 200, 0, 0, 0, nullptr);
    ASSERT_NE(parent_, 0);
  }
  // Steps run in the order they are added, while the blocking call that follows waits for input,
  // so each test queues its gestures before making that call.
  static void step(std::function<void()> gesture) { headlessFrontEnd().addStep(std::move(gesture)); }
  HWND field() const { return GetDlgItem(parent_, 1002); }
  void typeAndPress(const std::string& text, WORD key) {
    step([this, text, key] {
      // Focus must already be on the edit field, so the prompt has to focus the field itself.
      ASSERT_EQ(GetFocus(), field());
      ASSERT_TRUE(input::text(field(), text.c_str()));
      ASSERT_TRUE(input::key(field(), key));
    });
  }

  vellato::testing::Watchdog watchdog_{60};
  HWND parent_ = 0;
};

TEST_F(Prompts, GetStringShowsThreeChildWindowsAndEnterGivesTheAnswer) {
  struct Seen {
    RECT rect;
    std::string text;
    bool visible;
  };
  // The windows are captured inside a step because they are destroyed before _GetString returns.
  std::vector<Seen> seen;
  step([&] {
    for (const int16_t id : kPromptIds) {
      const WindowModel* w = WindowModel::find(GetDlgItem(parent_, id));
      ASSERT_NE(w, nullptr) << id;
      seen.push_back({w->rect(), w->text(), IsWindowVisible(w->handle()) != FALSE});
    }
  });
  typeAndPress("Verse 1", VK_RETURN);
  char answer[32];
  // Filling the buffer with '#' lets STREQ prove that the answer is terminated right after its 7
  // bytes.
  std::memset(answer, '#', sizeof answer);
  EXPECT_EQ(_GetString("Marker name:", answer, parent_), 7);
  EXPECT_STREQ(answer, "Verse 1");
  ASSERT_EQ(seen.size(), 3u);
  // The frame spans 50 to 450 across; the field's right edge is 330 + 110 = 440, 10 pixels inside
  // the frame.
  EXPECT_EQ(seen[0].rect.left, 50);
  EXPECT_EQ(seen[0].rect.top, 20);
  EXPECT_EQ(seen[0].rect.right - seen[0].rect.left, 400);
  EXPECT_EQ(seen[0].rect.bottom - seen[0].rect.top, 45);
  EXPECT_EQ(seen[1].text, "Marker name:");
  EXPECT_EQ(seen[1].rect.left, 60);
  EXPECT_EQ(seen[2].rect.left, 330);
  EXPECT_EQ(seen[2].rect.right - seen[2].rect.left, 110);
  for (const Seen& s : seen) EXPECT_TRUE(s.visible);
  for (const int16_t id : kPromptIds) EXPECT_EQ(GetDlgItem(parent_, id), 0) << id;  // closed again
}

TEST_F(Prompts, GetStringCutsTheAnswerAt31AndTabEndsItToo) {
  // 40 bytes typed into a 32-byte buffer leaves 31 characters plus the terminator.
  typeAndPress(std::string(40, 'x'), VK_TAB);
  char answer[32];
  EXPECT_EQ(_GetString("Name:", answer, parent_), 31);
  EXPECT_EQ(std::string(answer), std::string(31, 'x'));
}

// The 31 bytes end inside "é": the answer stops before it rather than keep half of it.
TEST_F(Prompts, GetStringCutsAtACharactersStart) {
  std::string typed(30, 'x');
  typed.append("\xC3\xA9yy");
  typeAndPress(typed, VK_RETURN);
  char answer[32];
  // 30 'x' plus the two bytes of "é" would be 32 bytes, one more than fits, so the answer ends
  // after the x's and "yy" is dropped too.
  EXPECT_EQ(_GetString("Name:", answer, parent_), 30);
  EXPECT_EQ(std::string(answer), std::string(30, 'x'));
}

TEST_F(Prompts, GetStringEndedWithEscapeGivesNothing) {
  typeAndPress("discarded", VK_ESCAPE);
  char answer[32] = "old answer";
  EXPECT_EQ(_GetString("Name:", answer, parent_), 0);
  // Escape does not leave the old contents: the buffer is emptied.
  EXPECT_STREQ(answer, "");
}

// Decision: a quit request ends the prompt as Escape does, and is posted
// again so that the caller's own loop ends as asked.
TEST_F(Prompts, QuitRequestWhilePromptingCancelsAndReachesTheCallersLoop) {
  step([this] {
    ASSERT_TRUE(input::text(field(), "half"));
    PostQuitMessage(4);
  });
  char answer[32] = "old answer";
  EXPECT_EQ(_GetString("Name:", answer, parent_), 0);
  EXPECT_STREQ(answer, "");
  EXPECT_EQ(GetDlgItem(parent_, 1002), 0);
  // GetMessage returns FALSE for WM_QUIT, and its wParam carries the 4 passed to PostQuitMessage,
  // so the quit must have been posted again.
  MSG msg{};
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 4);
}

// The headless front-end measures a fixed cell of 8 by 16 pixels a byte.
TEST_F(Prompts, StatusBoxIsSizedFromTheTextsExtentAndAnEmptyTextClosesIt) {
  // "Loading..." is 10 bytes, so the label is 10 * 8 = 80 wide and 16 high; the frame adds 50 on
  // each side and 25 above and below: 180 by 66.
  const HWND label = _statusBox(parent_, "Loading...");
  ASSERT_NE(label, 0);
  const WindowModel* l = WindowModel::find(label);
  EXPECT_EQ(l->text(), "Loading...");
  // The low four bits of a static control's style select its alignment kind.
  EXPECT_EQ(l->style() & 0x0F, static_cast<DWORD>(SS_CENTER));
  EXPECT_EQ(l->rect().left, 50);
  EXPECT_EQ(l->rect().top, 25);
  EXPECT_EQ(l->rect().right - l->rect().left, 80);
  EXPECT_EQ(l->rect().bottom - l->rect().top, 16);
  const HWND frame = l->parent();
  const WindowModel* f = WindowModel::find(frame);
  EXPECT_EQ(f->owner(), parent_);
  EXPECT_TRUE(f->visible());
  EXPECT_EQ(f->rect().left, 100);
  EXPECT_EQ(f->rect().top, 100);
  EXPECT_EQ(f->rect().right - f->rect().left, 180);
  EXPECT_EQ(f->rect().bottom - f->rect().top, 66);

  // An empty text closes the open box, both label and frame, and returns 0; a null text does the
  // same.
  EXPECT_EQ(_statusBox(parent_, ""), 0);
  EXPECT_FALSE(IsWindow(label));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_NE(_statusBox(parent_, "Again"), 0);
  EXPECT_EQ(_statusBox(parent_, nullptr), 0);
  // After the boxes close, the test's parent is the only top-level window left.
  EXPECT_EQ(WindowModel::topLevelWindows(), std::vector<HWND>{parent_});
}

class GetFilename : public Prompts {
 protected:
  // The chooser is whatever modal dialog is active when a step runs.
  static HWND chooser() { return WindowModel::activeModalDialog(); }
  vellato::testing::ChooserFolders folders_;
};

TEST_F(GetFilename, ChoosesOneExistingFileWithAnyExtension) {
  std::string caption;
  std::vector<std::string> files;
  LRESULT types = -1;
  step([&] {
    caption = WindowModel::find(chooser())->text();
    for (const auto& item : WindowModel::find(GetDlgItem(chooser(), CHOOSER_FILE_LIST))->items()) {
      files.push_back(item.text);
    }
    types = SendDlgItemMessage(chooser(), CHOOSER_TYPE_COMBO, CB_GETCOUNT, 0, 0);
    const HWND name = GetDlgItem(chooser(), CHOOSER_NAME_EDIT);
    // A .txt name is accepted, since no file type filter is set.
    ASSERT_TRUE(input::text(name, "notes.txt"));
    ASSERT_TRUE(input::key(name, VK_RETURN));
  });
  char path[128] = "";
  EXPECT_EQ(_GetFilename(path, parent_), 1);
  EXPECT_EQ(std::string(path), folders_.songs() + "/notes.txt");
  EXPECT_EQ(caption, "MIDI File to Open");
  EXPECT_EQ(types, 0);  // no type filter: every file
  // B.MID sits between a.mid and c.kar, so the list is sorted without regard to case, and it holds
  // every file regardless of extension.
  EXPECT_EQ(files, (std::vector<std::string>{"a.mid", "B.MID", "c.kar", "d.Midi", "e.smf", "list.vlq", "notes.txt"}));
}

TEST_F(GetFilename, CancelReturnsZeroAndLeavesThePath) {
  step([] { ASSERT_TRUE(input::click(GetDlgItem(chooser(), IDCANCEL))); });
  char path[128] = "previous.mid";
  EXPECT_EQ(_GetFilename(path, parent_), 0);
  EXPECT_STREQ(path, "previous.mid");
}

// Decision: a chosen path longer than the caller's 128 bytes is refused (the
// chooser says the name is too long), not cut; the caller's buffer stays.
TEST_F(GetFilename, PathLongerThanTheBufferIsRefusedNotCut) {
  // The name alone, 134 bytes, already exceeds the caller's 128-byte buffer.
  std::string name(130, 'n');
  name += ".mid";
  // The file exists, so the chooser refuses the name for its length, not because it is missing.
  folders_.scratch().write("home/ana/Songs/" + name, "MThd");
  std::string told;
  step([&] {
    const HWND edit = GetDlgItem(chooser(), CHOOSER_NAME_EDIT);
    ASSERT_TRUE(input::text(edit, name.c_str()));
    ASSERT_TRUE(input::key(edit, VK_RETURN));
  });
  // This second step runs once the first has pressed Enter, when the message box is the active
  // modal dialog; it reads the box's static text and dismisses it with OK.
  step([&] {
    const WindowModel* box = WindowModel::find(chooser());
    ASSERT_TRUE(box->messageBox());
    for (HWND child : box->children()) {
      if (WindowModel::find(child)->kind() == vellato::platform::ControlKind::Static)
        told = WindowModel::find(child)->text();
    }
    ASSERT_TRUE(input::click(GetDlgItem(chooser(), IDOK)));
  });
  char path[128] = "previous.mid";
  EXPECT_EQ(_GetFilename(path, parent_), 0);
  EXPECT_STREQ(path, "previous.mid");
  // 127 characters is the 128-byte buffer less its terminator.
  EXPECT_EQ(told, folders_.songs() + "/" + name +
                      "\nThe path is too long for this program: it takes at most 127 characters.");
}

}  // namespace
