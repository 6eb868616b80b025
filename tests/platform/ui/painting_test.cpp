// Painting as the program takes part in it: invalid windows get WM_PAINT
// when nothing else waits (or at once when asked), the background is erased
// first when asked, and what the program draws is remembered.
#include <gtest/gtest.h>

#include "platform/ui/icon.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

using vellato::testing::RecordedMessage;
using vellato::testing::RecordingWindow;

namespace {

class PaintingTest : public vellato::testing::UiTest {};

std::vector<UINT> paintMessages(const RecordingWindow& w) {
  std::vector<UINT> result;
  for (const auto& m : w.only({WM_PAINT, WM_ERASEBKGND, WM_ICONERASEBKGND})) result.push_back(m.message);
  return result;
}

TEST_F(PaintingTest, RedrawWindowPaintsAtOnceOnlyWhenAsked) {
  struct Case {
    const char* name;
    UINT flags;
    std::vector<UINT> atOnce;     // sent by RedrawWindow itself
    std::vector<UINT> fromQueue;  // delivered by the loop afterwards
  };
  const Case cases[] = {
      {"update now", RDW_INVALIDATE | RDW_UPDATENOW, {WM_PAINT}, {}},
      {"erase and update now", RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, {WM_PAINT, WM_ERASEBKGND}, {}},
      {"invalidate only", RDW_INVALIDATE, {}, {WM_PAINT}},
      {"validate", RDW_VALIDATE | RDW_UPDATENOW, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWindow w;
    w.clear();
    EXPECT_TRUE(RedrawWindow(w.hwnd(), nullptr, 0, c.flags));
    EXPECT_EQ(paintMessages(w), c.atOnce);
    w.clear();
    RecordingWindow::pump();
    EXPECT_EQ(paintMessages(w), c.fromQueue);
  }
  EXPECT_FALSE(RedrawWindow(0x7777, nullptr, 0, RDW_INVALIDATE));
}

// WM_PAINT comes after every posted message, once: painting validates.
TEST_F(PaintingTest, PaintWaitsForThePostedMessages) {
  RecordingWindow w;
  InvalidateRect(w.hwnd(), nullptr, FALSE);
  ASSERT_TRUE(PostMessage(w.hwnd(), WM_USER, 0, 0));
  w.clear();
  RecordingWindow::pump();
  EXPECT_EQ(w.only({WM_USER, WM_PAINT}),
            (std::vector<RecordedMessage>{{w.hwnd(), WM_USER, 0, 0, true}, {w.hwnd(), WM_PAINT, 0, 0, true}}));
  // Validated before the loop looks: no paint at all.
  InvalidateRect(w.hwnd(), nullptr, TRUE);
  ValidateRect(w.hwnd(), nullptr);
  w.clear();
  RecordingWindow::pump();
  EXPECT_TRUE(paintMessages(w).empty());
}

TEST_F(PaintingTest, ChildrenArePaintedOnlyWithAllChildren) {
  RecordingWindow parent;
  RecordingWindow child(parent.hwnd(), 1);
  parent.clear();
  child.clear();
  RedrawWindow(parent.hwnd(), nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  EXPECT_EQ(paintMessages(parent), (std::vector<UINT>{WM_PAINT}));
  EXPECT_TRUE(paintMessages(child).empty());
  parent.clear();
  RedrawWindow(parent.hwnd(), nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(paintMessages(parent), (std::vector<UINT>{WM_PAINT}));
  EXPECT_EQ(paintMessages(child), (std::vector<UINT>{WM_PAINT}));
  // Validating the children leaves the parent's own paint.
  RedrawWindow(parent.hwnd(), nullptr, 0, RDW_INVALIDATE);
  RedrawWindow(child.hwnd(), nullptr, 0, RDW_INVALIDATE);
  RedrawWindow(parent.hwnd(), nullptr, 0, RDW_ALLCHILDREN | RDW_VALIDATE);
  parent.clear();
  child.clear();
  RecordingWindow::pump();
  EXPECT_TRUE(paintMessages(parent).empty());
  EXPECT_TRUE(paintMessages(child).empty());
}

// An iconic window's background is erased with WM_ICONERASEBKGND; the
// mapping mode and the icon drawn belong to the paint's device context.
TEST_F(PaintingTest, IconicPaintDrawsIntoItsOwnContext) {
  static const unsigned char kImage[] = {1, 2, 3};
  ASSERT_TRUE(RegisterIcon(0x0100, 3000, kImage, sizeof kImage));
  const HICON icon = LoadIcon(0x0100, MAKEINTRESOURCE(3000));
  RecordingWindow w;
  ShowWindow(w.hwnd(), SW_MINIMIZE);
  InvalidateRect(w.hwnd(), nullptr, TRUE);
  w.clear();
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(w.hwnd(), &paint);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(paintMessages(w), (std::vector<UINT>{WM_ICONERASEBKGND}));
  EXPECT_FALSE(paint.fErase);  // DefWindowProc erased it
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ANISOTROPIC);
  EXPECT_FALSE(DrawIcon(dc, 0, 0, 0));
  EXPECT_TRUE(EndPaint(w.hwnd(), &paint));
  EXPECT_EQ(vellato::platform::lastDrawnIcon(w.hwnd()).icon, icon);
  EXPECT_EQ(vellato::platform::lastDrawnIcon(w.hwnd()).mapMode, MM_ANISOTROPIC);
  // A context ended is no context.
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), 0);
  EXPECT_FALSE(DrawIcon(dc, 0, 0, icon));
  EXPECT_EQ(BeginPaint(0x7777, &paint), 0);
}

TEST_F(PaintingTest, StockObjectsExist) {
  EXPECT_NE(GetStockObject(WHITE_BRUSH), 0);
  EXPECT_NE(GetStockObject(BLACK_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetStockObject(99), 0);
}

}  // namespace
