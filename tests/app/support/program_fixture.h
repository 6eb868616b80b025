// Runs the real program (WinMain) on the headless front-end, in virtual time,
// into the capture device, with a private profile. A test writes a script of
// steps, each run when the program's loop next finds nothing to do, then
// runs the program and checks what it left:
//
//   then([&] { EXPECT_EQ(panelText(kTempoField), "120"); click(kCloseButton); });
//   EXPECT_EQ(runProgram(), 0);
//
// After the last step the user closes the panel, if the program still runs.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/support/library_calls.h"
#include "platform/types.h"
#include "support/playback_session.h"
#include "support/scratch_folder.h"
#include "support/smf_builder.h"

namespace vellato::testing {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void then(std::function<void()> step);
  // Runs WinMain on the script; returns its exit code. previous: the handle
  // of another copy of the program, 0 for none.
  int runProgram(HINSTANCE previous = 0);

  // The library's text-line ring stays off once a program has ended in the
  // process (the library's rule). A test that shows text lines starts with
  // `if (ranInFreshProcess()) return;`: when programs ran here before, the
  // test runs in a process of its own and this one only checks its result.
  bool ranInFreshProcess();

  // The panel's controls (or another dialog's).
  HWND panelItem(int16_t id) const;
  std::string text(HWND window) const;
  std::string panelText(int16_t id) const;
  bool checked(HWND dialog, int16_t id) const;
  bool enabled(int16_t id) const;
  // User input to the panel's controls; each must be accepted.
  void click(int16_t id);
  void holdArrow(int16_t barId, WORD code, int repeats);

  // The private profile's [Vellato] section.
  std::string profileValue(const char* key) const;
  void writeProfile(const char* key, const char* value) const;

  // Loads a song as the only play-list entry, as loading an entry does: the
  // library reads it, the panel shows its length and the buttons follow.
  void loadSong(const testing::Bytes& smf);
  // A format-1 song at 96 ticks a quarter: `measures` measures of 4/4 with a
  // note in each, and a tempo of `bpm`.
  static testing::Bytes plainSong(int measures, int bpm = 120);

  // The play list as a user builds it: a song written into the scratch
  // folder (its path returned), entries added as the MIDI file chooser adds
  // them, with the first one loaded when the list was empty, as Open does.
  std::string songFile(const std::string& name, const testing::Bytes& smf) const;
  void addEntries(const std::vector<std::string>& paths);
  std::vector<std::string> playListItems() const;

  testing::ScratchFolder scratch;

 private:
  void finish();

  std::vector<std::function<void()>> steps_;
  int finishes_ = 0;
  testing::ScopedEnv profile_{"VELLATO_PROFILE", scratch.file("vellato.ini").c_str()};
  testing::ScopedEnv runtime_{"XDG_RUNTIME_DIR", scratch.path().c_str()};
};

// The captured messages of one kind (status 0x90: note-ons, velocity above 0).
std::vector<Sent> sentOfKind(uint8_t statusGroup);

}  // namespace vellato::testing
