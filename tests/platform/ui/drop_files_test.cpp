// Files dropped from the desktop: which window takes them, which files it
// takes, and what the program reads from the drop.
#include "platform/ui/drop_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/global_memory.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;

// A shown top-level window holding one visible child control with ID 7; tests drop on either and
// then read what the top-level window was posted.
class DropFilesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window_ = std::make_unique<RecordingWindow>();
    // The control is made after the window because it needs the window's handle as its parent.
    control_ = std::make_unique<RecordingWindow>(window_->hwnd(), 7, WS_CHILD | WS_VISIBLE);
    // Only the top-level window is shown here; a hidden window refuses drops, as the refusal test
    // checks.
    ShowWindow(window_->hwnd(), SW_SHOW);
  }
  void TearDown() override {
    // Torn down in reverse order of creation: the control, then the window holding it, then the
    // base fixture.
    control_.reset();
    window_.reset();
    UiTest::TearDown();
  }

  // The paths of the one drop the window was posted, read as the program reads them.
  std::vector<std::string> droppedPaths() {
    // Pumping first delivers the posted WM_DROPFILES into the window's recording before it is
    // searched.
    RecordingWindow::pump();
    const std::vector<RecordedMessage> drops = window_->only({WM_DROPFILES});
    // Anything but exactly one drop fails the test and returns no paths, so a comparison with
    // expected paths also fails.
    if (drops.size() != 1) {
      ADD_FAILURE() << drops.size() << " drops";
      return {};
    }
    const HDROP drop = drops[0].wParam;
    std::vector<std::string> paths;
    // Index 0xFFFF asks for the number of files in the drop rather than for a path.
    const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // With a null buffer the query returns the length without its terminator, so the string is
      // sized to the path itself; the next call passes size + 1 to leave room for the terminator.
      std::string path(DragQueryFile(drop, i, nullptr, 0), '\0');
      EXPECT_EQ(DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1)), path.size());
      paths.push_back(path);
    }
    // After DragFinish the drop's memory is gone, which the next line checks by GlobalLock
    // returning null.
    DragFinish(drop);
    EXPECT_EQ(GlobalLock(drop), nullptr) << "DragFinish frees the drop";
    return paths;
  }

  std::unique_ptr<RecordingWindow> window_;
  std::unique_ptr<RecordingWindow> control_;
};

// One parameterised drop: the patterns the window accepts, the paths dragged onto the control, and
// the paths the window must receive, in order.
struct TypeCase {
  const char* name;
  const char* patterns;  // nullptr: any file
  std::vector<std::string> dragged;
  std::vector<std::string> taken;  // empty: the drop is refused
};

class DropTypes : public DropFilesTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DropTypes, TheWindowTakesTheWholePathsOfItsTypes) {
  const TypeCase& c = GetParam();
  // The patterns go on the top-level window, not on the control the files are dropped on.
  DragAcceptFileTypes(window_->hwnd(), c.patterns);
  // Dropped on a control, the drop goes to the window holding it that accepts files.
  EXPECT_EQ(input::acceptsDrop(control_->hwnd(), c.dragged), !c.taken.empty());
  // acceptsDrop only asks; dropFiles also posts, and both report whether some window took the
  // drop.
  EXPECT_EQ(input::dropFiles(control_->hwnd(), c.dragged), !c.taken.empty());
  // A refused drop must post nothing at all, not an empty drop.
  if (c.taken.empty()) {
    RecordingWindow::pump();
    EXPECT_TRUE(window_->only({WM_DROPFILES}).empty());
    return;
  }
  EXPECT_EQ(droppedPaths(), c.taken);
}

// The rows show the rules: patterns match regardless of case and only against the last name in the
// path, matching files keep their dragged order, and relative, empty or slash-ending paths are
// refused even with no pattern set.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTypes,
    ::testing::Values(TypeCase{"AnyFile", nullptr, {"/a/song.mid", "/a/notes.txt"}, {"/a/song.mid", "/a/notes.txt"}},
                      TypeCase{"OnlyItsTypesAnyCase",
                               "*.mid;*.vlq",
                               {"/a/notes.txt", "/a/B.MID", "/a/list.Vlq"},
                               {"/a/B.MID", "/a/list.Vlq"}},
                      TypeCase{"NoneOfItsTypes", "*.mid", {"/a/notes.txt", "/a/mid"}, {}},
                      TypeCase{"TheTypeIsTheName", "*.mid", {"/a/song.mid/notes.txt", "/a.mid/x"}, {}},
                      TypeCase{"WholePathsOnly", nullptr, {"song.mid", "", "/a/folder/"}, {}},
                      TypeCase{"PathsWithSpacesAndOtherBytes",
                               "*.mid",
                               {"/a/b c/\xC3\xA9t\xC3\xA9 [1].mid"},
                               {"/a/b c/\xC3\xA9t\xC3\xA9 [1].mid"}}),
    [](const ::testing::TestParamInfo<TypeCase>& c) { return c.param.name; });

// Each refusal is tried alone: the earlier condition is restored first, so only one reason holds
// at a time.
TEST_F(DropFilesTest, AWindowThatTakesNoFilesOrCannotBeUsedRefusesTheDrop) {
  const std::vector<std::string> song = {"/a/song.mid"};
  // No window has called DragAcceptFiles yet.
  EXPECT_FALSE(input::dropFiles(control_->hwnd(), song)) << "nobody accepts files yet";
  DragAcceptFiles(window_->hwnd(), TRUE);
  EnableWindow(window_->hwnd(), FALSE);
  EXPECT_FALSE(input::acceptsDrop(control_->hwnd(), song)) << "disabled";
  EnableWindow(window_->hwnd(), TRUE);
  ShowWindow(window_->hwnd(), SW_HIDE);
  EXPECT_FALSE(input::dropFiles(window_->hwnd(), song)) << "hidden";
  ShowWindow(window_->hwnd(), SW_SHOW);
  // Turning acceptance off refuses drops even on a shown, enabled window.
  DragAcceptFiles(window_->hwnd(), FALSE);
  EXPECT_FALSE(input::dropFiles(window_->hwnd(), song)) << "no more drops";
  // None of the refused attempts may have left a posted drop behind.
  RecordingWindow::pump();
  EXPECT_TRUE(window_->only({WM_DROPFILES}).empty());
}

TEST_F(DropFilesTest, AQueryReadsWithinTheDropAndItsBuffer) {
  DragAcceptFiles(window_->hwnd(), TRUE);
  ASSERT_TRUE(input::dropFiles(window_->hwnd(), {"/first/path.mid", "/b.mid"}));
  RecordingWindow::pump();
  const HDROP drop = window_->only({WM_DROPFILES}).at(0).wParam;
  // Six bytes with the terminator: the query copies at most five characters and returns that
  // count, not the path's full length of 15.
  char cut[6] = "xxxxx";
  EXPECT_EQ(DragQueryFile(drop, 0, cut, sizeof cut), 5u);
  EXPECT_STREQ(cut, "/firs");
  // A null buffer returns the full length: "/b.mid" is six characters.
  EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 6u);
  EXPECT_EQ(DragQueryFile(drop, 2, cut, sizeof cut), 0u) << "past the last file";
  DragFinish(drop);
  // A finished drop no longer counts as a drop, so even the count query returns zero.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "a finished drop names nothing";
  // Another block of the program is no drop.
  const HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  // A zeroed block from the program's own allocation is not taken for a drop; its count is zero.
  EXPECT_EQ(DragQueryFile(other, 0xFFFF, nullptr, 0), 0u);
  GlobalFree(other);
}

}  // namespace
}  // namespace vellato::testing
