// WinHelp: the program's page opens at its contents or an anchor, in the
// front-end's help window, and HELP_QUIT closes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/help/help.h"
#include "platform/help/help_window.h"

namespace {

using vellato::platform::HelpPage;

// Stands in for the front-end's help window. Each call becomes a string in `calls`, so one check
// can compare the whole sequence of shows and closes.
class RecordingViewer final : public vellato::platform::HelpViewer {
 public:
  // An empty anchor leaves just a trailing "#", which is how the expected list tells a contents
  // page from an anchor.
  void showHelp(const HelpPage& page) override { calls.push_back("show " + page.title + " #" + page.anchor); }
  void closeHelp() override { calls.push_back("close"); }
  std::vector<std::string> calls;
};

class HelpTest : public ::testing::Test {
 protected:
  // Resetting first keeps a registration or open window from an earlier test out of this one.
  // TearDown clears the viewer pointer, which points at this fixture's own member.
  void SetUp() override {
    vellato::platform::resetHelp();
    vellato::platform::setHelpViewer(&viewer);
  }
  void TearDown() override {
    vellato::platform::setHelpViewer(nullptr);
    vellato::platform::resetHelp();
  }
  // Passes the keyword string's address as WinHelp's integer data argument, which is how HELP_KEY
  // takes its keyword.
  static uintptr_t keyword(const char* word) { return reinterpret_cast<uintptr_t>(word); }
  RecordingViewer viewer;
};

constexpr const char* kPage = "<h1>Vellato</h1><a name=\"keyboard\">Keys</a>";

TEST_F(HelpTest, PagesOpenAtTheirContentsOrAnAnchorAndClose) {
  ASSERT_TRUE(RegisterHelpFile(0x0100, "vellato.hlp", "Vellato Help", kPage));
  EXPECT_FALSE(vellato::platform::helpWindowOpen());
  EXPECT_TRUE(WinHelp(1, "VELLATO.HLP", HELP_KEY, keyword("contents")));
  EXPECT_TRUE(vellato::platform::helpWindowOpen());
  EXPECT_EQ(vellato::platform::shownHelpPage().html, kPage);
  EXPECT_TRUE(WinHelp(1, "C:\\VELLATO\\vellato.hlp", HELP_KEY, keyword("keyboard")));
  EXPECT_TRUE(WinHelp(1, "vellato.hlp", HELP_CONTENTS, 0));
  EXPECT_TRUE(WinHelp(1, "vellato.hlp", HELP_QUIT, 0));
  EXPECT_FALSE(vellato::platform::helpWindowOpen());
  EXPECT_TRUE(WinHelp(1, "vellato.hlp", HELP_QUIT, 0));  // closed already: nothing to close
  // Both the "contents" keyword and HELP_CONTENTS show the page with an empty anchor, and the
  // second HELP_QUIT adds no second "close".
  EXPECT_EQ(viewer.calls, (std::vector<std::string>{"show Vellato Help #", "show Vellato Help #keyboard",
                                                    "show Vellato Help #", "close"}));
}

TEST_F(HelpTest, UnknownFilesAndCommandsFail) {
  ASSERT_TRUE(RegisterHelpFile(0x0100, "vellato.hlp", "Vellato Help", kPage));
  EXPECT_FALSE(WinHelp(1, "other.hlp", HELP_KEY, keyword("contents")));
  EXPECT_FALSE(WinHelp(1, nullptr, HELP_KEY, keyword("contents")));
  EXPECT_FALSE(WinHelp(1, "vellato.hlp", HELP_CONTEXT, 7));
  EXPECT_FALSE(RegisterHelpFile(0x0100, "x.hlp", "X", nullptr));
  EXPECT_FALSE(vellato::platform::helpWindowOpen());
  EXPECT_TRUE(viewer.calls.empty());
}

}  // namespace
