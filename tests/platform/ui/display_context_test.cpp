// Display contexts on the headless front-end: text measured in a fixed cell
// of one average character a byte.
#include "platform/ui/display_context.h"

#include <gtest/gtest.h>

#include "platform/ui/frontend.h"
#include "platform/ui/window.h"
#include "support/ui_test_fixture.h"

namespace {

class DisplayContext : public vellato::testing::UiTest {};

DWORD extent(int width, int height) {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
}

TEST_F(DisplayContext, TextIsMeasuredOneCellAByteAndNeverPastItsEnd) {
  const POINT cell = vellato::platform::frontEnd().averageCharSize();
  const HWND window = CreateWindow("STATIC", "Panel", WS_POPUP, 0, 0, 100, 50, 0, 0, 0, nullptr);
  const HDC dc = GetDC(window);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetTextExtent(dc, "Loading", 7), extent(7 * cell.x, cell.y));
  EXPECT_EQ(GetTextExtent(dc, "Loading", 3), extent(3 * cell.x, cell.y));
  EXPECT_EQ(GetTextExtent(dc, "Lo", 200), extent(2 * cell.x, cell.y));  // the text ends first
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "", 0)), 0);
  EXPECT_EQ(ReleaseDC(0, dc), 0);  // not the window it was asked for
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(GetTextExtent(dc, "Loading", 7), 0u);  // released: it measures nothing
  EXPECT_EQ(ReleaseDC(window, dc), 0);
  EXPECT_EQ(GetDC(0x7777), 0);  // no such window
}

TEST_F(DisplayContext, OnlyAFewAreOutAtATime) {
  std::vector<HDC> out;
  for (HDC dc = GetDC(0); dc != 0; dc = GetDC(0)) out.push_back(dc);
  EXPECT_EQ(out.size(), 8u);
  for (HDC dc : out) EXPECT_EQ(ReleaseDC(0, dc), 1);
  const HDC again = GetDC(0);
  EXPECT_NE(again, 0);
  ReleaseDC(0, again);
}

}  // namespace
