// Drawing into a window while it paints: what a paint draws becomes the
// window's drawing, in order, until the next paint; fonts and brushes are
// objects of their own; a context from GetDC measures in the font selected
// but draws nothing. And the size gesture, for the windows that take it.
#include "platform/ui/drawing.h"

#include <gtest/gtest.h>

#include "platform/ui/display_context.h"
#include "platform/ui/input.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/recording_window.h"
#include "support/ui_test_fixture.h"

using vellato::platform::DrawnItem;
using vellato::platform::FontSpec;
using vellato::platform::WindowModel;
using vellato::testing::RecordingWindow;

namespace {

class Drawing : public vellato::testing::UiTest {
 protected:
  // One paint of `w` that runs `draw` on its context.
  template <class Draw>
  static void paint(RecordingWindow& w, Draw draw) {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(w.hwnd(), &ps);
    ASSERT_NE(dc, 0);
    draw(dc);
    EXPECT_TRUE(EndPaint(w.hwnd(), &ps));
  }
  static const std::vector<DrawnItem>& drawing(const RecordingWindow& w) {
    return WindowModel::find(w.hwnd())->drawing();
  }
};

DrawnItem fill(RECT r, COLORREF c) { return DrawnItem{DrawnItem::Kind::Fill, r, c, "", 0, FontSpec{}}; }
DrawnItem text(RECT r, COLORREF c, const char* t, UINT format, FontSpec font) {
  return DrawnItem{DrawnItem::Kind::Text, r, c, t, format, font};
}

TEST_F(Drawing, APaintsItemsBecomeTheWindowsDrawingUntilTheNext) {
  RecordingWindow w(0, 0, WS_POPUP);
  const HFONT big = CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  const HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  ASSERT_NE(big, 0);
  ASSERT_NE(red, 0);
  EXPECT_NE(big, red);
  const RECT whole{0, 0, 100, 20};
  const RECT line{0, 20, 100, 60};
  paint(w, [&](HDC dc) {
    EXPECT_EQ(FillRect(dc, &whole, red), 1);
    EXPECT_EQ(FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1) << "draws nothing";
    EXPECT_EQ(SelectObject(dc, big), 0) << "the dialog font was selected";
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 255)), RGB(0, 0, 0));
    EXPECT_EQ(DrawText(dc, "sung part", 4, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER), 40);
    EXPECT_EQ(SelectObject(dc, red), 0) << "no brush was selected";
    EXPECT_EQ(SelectObject(dc, 0x7777), 0) << "no object";
    EXPECT_EQ(FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))), 1);
  });
  const FontSpec bold{40, FW_BOLD, "Sans"};
  EXPECT_EQ(drawing(w),
            (std::vector<DrawnItem>{fill(whole, RGB(200, 0, 0)),
                                    text(line, RGB(0, 0, 255), "sung", DT_CENTER | DT_SINGLELINE | DT_VCENTER, bold),
                                    fill(line, RGB(128, 128, 128))}));
  // The next paint draws afresh; one that draws nothing leaves the front-end's own look.
  paint(w, [&](HDC dc) { DrawText(dc, "plain", -1, &whole, DT_LEFT); });
  EXPECT_EQ(drawing(w), (std::vector<DrawnItem>{text(whole, RGB(0, 0, 0), "plain", DT_LEFT, FontSpec{})}));
  paint(w, [](HDC) {});
  EXPECT_TRUE(drawing(w).empty());

  EXPECT_TRUE(DeleteObject(big));
  EXPECT_FALSE(DeleteObject(big));
  EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
  EXPECT_TRUE(DeleteObject(red));
  paint(w, [&](HDC dc) {
    EXPECT_EQ(SelectObject(dc, big), 0) << "deleted";
    EXPECT_EQ(FillRect(dc, &whole, red), 0) << "deleted";
  });
  EXPECT_TRUE(drawing(w).empty());
}

TEST_F(Drawing, AScreenContextMeasuresInItsFontAndDrawsNothing) {
  RecordingWindow w(0, 0, WS_POPUP);
  const HDC dc = GetDC(w.hwnd());
  ASSERT_NE(dc, 0);
  const HFONT font = CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  const DWORD dialogFont = GetTextExtent(dc, "abcd", 4);
  SelectObject(dc, font);
  // The headless front-end: half the height a byte.
  EXPECT_EQ(GetTextExtent(dc, "abcd", 4), static_cast<DWORD>(MAKELONG(60, 30)));
  EXPECT_NE(GetTextExtent(dc, "abcd", 4), dialogFont);
  const RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawText(dc, "x", 1, &r, DT_LEFT), 0);
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), 0) << "a paint's business";
  EXPECT_EQ(ReleaseDC(w.hwnd(), dc), 1);
  EXPECT_TRUE(drawing(w).empty());
  RECT client{};
  EXPECT_TRUE(GetClientRect(w.hwnd(), &client));
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 20);
  EXPECT_FALSE(GetClientRect(0x7777, &client));
  DeleteObject(font);
}

// A top-level window with a sizing border and a maximize box takes the
// user's sizes and hears of them (WM_SIZE); every other keeps its size.
TEST_F(Drawing, OnlyWindowsWithASizingBorderAndAMaximizeBoxAreSizedByTheUser) {
  RecordingWindow sizable(0, 0, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX);
  RecordingWindow framed(0, 0, WS_POPUP | WS_CAPTION | WS_THICKFRAME);
  RecordingWindow child(sizable.hwnd(), 5, WS_THICKFRAME | WS_MAXIMIZEBOX);
  for (RecordingWindow* w : {&sizable, &framed}) ShowWindow(w->hwnd(), SW_SHOW);
  EXPECT_TRUE(WindowModel::find(sizable.hwnd())->userSizable());
  EXPECT_FALSE(WindowModel::find(framed.hwnd())->userSizable());
  EXPECT_FALSE(WindowModel::find(child.hwnd())->userSizable());
  EXPECT_FALSE(vellato::platform::input::resize(framed.hwnd(), 300, 200));
  EXPECT_FALSE(vellato::platform::input::resize(child.hwnd(), 300, 200));
  EXPECT_FALSE(vellato::platform::input::resize(sizable.hwnd(), 0, 200));
  sizable.clear();
  ASSERT_TRUE(vellato::platform::input::resize(sizable.hwnd(), 300, 200));
  RecordingWindow::pump();
  const std::vector<vellato::testing::RecordedMessage> sized = sizable.only({WM_SIZE});
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].lParam, MAKELPARAM(300, 200));
  RECT r{};
  GetWindowRect(sizable.hwnd(), &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

}  // namespace
