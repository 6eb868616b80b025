/*
 * Runs the program's own WinMain on the headless front-end for each test. SetUp installs the
 * front-end, resets the UI and help, starts a playback session with the output closed, clears the
 * recorded library calls and registers resources. runProgram hands the steps queued by then() to
 * the front-end and installs finish() as the idle handler, which ends the program by escalating:
 * first closing the panel, then posting WM_CLOSE, then failing. The remaining helpers read
 * controls through their window models, send user input, use the private profile, and build songs
 * and play-list entries in the scratch folder.
 */
#include "app/support/program_fixture.h"
#include "app/panel/panel_commands.h"
#include "app/playlist/play_list.h"
#include "app/resources/resources.h"
#include "app/shell/win_main.h"
#include "platform/files/file.h"
#include "platform/files/profile.h"
#include "platform/headless/headless_frontend.h"
#include "platform/help/help_window.h"
#include "platform/testing/test_api.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/module.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"
#include "support/playback_session.h"
#include "support/watchdog.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace vellato::testing {

using platform::headlessFrontEnd;
namespace input = platform::input;

namespace {
// Nonzero once WinMain has run here; ranInFreshProcess uses it to decide whether to rerun the test
// in a child process.
int programsRun = 0;  // in this process
}  // namespace

void ProgramTest::SetUp() {
  platform::setFrontEnd(&headlessFrontEnd());
  testapi::resetUi();
  platform::resetHelp();
  // The library as a fresh process has it; WinMain opens the output itself.
  testing::startPlaybackSession();
  // Closed so that WinMain opens the output itself; the calls are cleared afterwards, so this
  // _CloseMidi never appears among the recorded calls.
  _CloseMidi();
  clearLibraryCalls();
  // The executable's image carries its resources before WinMain runs.
  RegisterResources(GetProgramInstance());
  // The file choosers see the scratch folder only.
  testapi::useChooserFolders(scratch.path(), scratch.path(), scratch.file("mounts"), scratch.path());
}

void ProgramTest::TearDown() {
  testapi::useChooserFolders("", "", "", "");
  headlessFrontEnd().setIdleHandler(nullptr);
  testapi::resetUi();
  platform::resetHelp();
  testing::endPlaybackSession();
}

void ProgramTest::then(std::function<void()> step) { steps_.push_back(std::move(step)); }

int ProgramTest::runProgram(HINSTANCE previous) {
  const testing::Watchdog watchdog(120);
  // Steps are moved out and the list cleared, so a second runProgram starts from an empty script,
  // and finishes_ restarts finish's escalation.
  for (auto& step : steps_) headlessFrontEnd().addStep(std::move(step));
  steps_.clear();
  finishes_ = 0;
  headlessFrontEnd().setIdleHandler([this] { finish(); });
  ++programsRun;
  const int code = WinMain(GetProgramInstance(), previous, nullptr, SW_SHOWNORMAL);
  // Cleared so the handler, which captures this, cannot run once WinMain has returned.
  headlessFrontEnd().setIdleHandler(nullptr);
  return code;
}

bool ProgramTest::ranInFreshProcess() {
  if (programsRun == 0) return false;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  const pid_t child = fork();
  if (child == 0) {
    // The child runs only this test; because its own programsRun is 0 it does the real work. If
    // the exec fails, it exits with 127, which the check below counts as a failure.
    execl("/proc/self/exe", "test", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its own process";
  return true;
}

void ProgramTest::finish() {
  ++finishes_;
  // At the first idle, the panel is closed if there is one and the close is accepted; at the first
  // or second idle, the running window is asked to close; any idle after that fails the test and
  // quits with 99, so runProgram returns nonzero.
  if (finishes_ == 1 && app.hPanel != 0 && input::close(app.hPanel)) return;
  if (finishes_ <= 2 && IsWindow(app.hRunningWnd)) {
    PostMessage(app.hRunningWnd, WM_CLOSE, 0, 0);
    return;
  }
  ADD_FAILURE() << "the program did not end after its panel was closed";
  PostQuitMessage(99);
}

HWND ProgramTest::panelItem(int16_t id) const { return GetDlgItem(app.hPanel, id); }

std::string ProgramTest::text(HWND window) const {
  const platform::WindowModel* model = platform::WindowModel::find(window);
  // A missing control reads as "<no window>", so a text check fails instead of dereferencing null.
  return model != nullptr ? model->text() : std::string("<no window>");
}

std::string ProgramTest::panelText(int16_t id) const { return text(panelItem(id)); }

bool ProgramTest::checked(HWND dialog, int16_t id) const { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

bool ProgramTest::enabled(int16_t id) const { return IsWindowEnabled(panelItem(id)) != FALSE; }

void ProgramTest::click(int16_t id) { EXPECT_TRUE(input::click(panelItem(id))) << "control " << id; }

void ProgramTest::holdArrow(int16_t barId, WORD code, int repeats) {
  EXPECT_TRUE(input::holdArrow(panelItem(barId), code, repeats)) << "control " << barId;
}

std::string ProgramTest::profileValue(const char* key) const {
  char value[256];
  GetProfileString(kProfileSection, key, "", value, sizeof value);
  return value;
}

void ProgramTest::writeProfile(const char* key, const char* value) const {
  WriteProfileString(kProfileSection, key, value);
}

void ProgramTest::loadSong(const testing::Bytes& smf) {
  const std::string path = scratch.file("song.mid");
  scratch.write("song.mid", std::string(smf.begin(), smf.end()));
  // Added directly to the list box, which bypasses AddPlayListEntry, so the count is set by hand.
  SendDlgItemMessage(app.hPanel, kPlayList, CB_ADDSTRING, 0, PointerParam(path.c_str()));
  app.playListCount = 1;
  // Loaded as the program loads an entry (this one has no saved settings).
  ASSERT_EQ(SelectPlayListEntry(0), 1);
  ASSERT_GT(app.loadedChunks, 0);
  UpdateTransportButtons();
}

testing::Bytes ProgramTest::plainSong(int measures, int bpm) {
  testing::SmfBuilder smf(1, 96);
  // The tempo is in microseconds per quarter: 120 bpm gives 60000000 / 120 = 500000. The time
  // signature's 2 is the power of two of the denominator, which makes it 4/4.
  auto& conductor = smf.track().timeSignature(0, 4, 2).tempo(0, static_cast<uint32_t>(60000000 / bpm));
  // Each measure is 4 * 96 ticks, so 4 measures end the conductor track at tick 1536.
  conductor.endOfTrack(static_cast<uint32_t>(measures * 4 * 96));
  auto& notes = smf.track();
  for (int m = 0; m < measures; ++m) notes.noteOn(0, 0, 60, 100).noteOff(4 * 96, 0, 60);
  notes.endOfTrack();
  return smf.bytes();
}

std::string ProgramTest::songFile(const std::string& name, const testing::Bytes& smf) const {
  scratch.write(name, std::string(smf.begin(), smf.end()));
  return scratch.file(name);
}

void ProgramTest::addEntries(const std::vector<std::string>& paths) {
  const bool wasEmpty = app.playListCount == 0;
  for (const std::string& path : paths) ASSERT_EQ(AddPlayListEntry(path.c_str()), 1) << path;
  // Only an empty list gets its first entry loaded and the Open button renamed, as the first Open
  // does.
  if (wasEmpty) {
    SelectPlayListEntry(0);
    SetDlgItemText(app.hPanel, kOpenButton, "A&dd");
  }
  UpdateTransportButtons();
}

std::vector<Sent> sentOfKind(uint8_t statusGroup) {
  std::vector<Sent> chosen;
  for (const Sent& m : sentMessages()) {
    // A note-on with velocity 0 acts as a note-off and is left out: 0x93 with data2 0 is excluded
    // when 0x90 is asked for.
    const bool noteOff = (m.status & 0xF0) == 0x90 && m.data2 == 0;
    if ((m.status & 0xF0) == statusGroup && !noteOff) chosen.push_back(m);
  }
  return chosen;
}

std::vector<std::string> ProgramTest::playListItems() const {
  std::vector<std::string> items;
  for (const auto& item : platform::WindowModel::find(panelItem(kPlayList))->items()) items.push_back(item.text);
  return items;
}

}  // namespace vellato::testing
