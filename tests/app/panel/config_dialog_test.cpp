// The configuration dialog: what it lists, what OK applies and Cancel leaves.
#include <gtest/gtest.h>

#include "app/resources/resources.h"
#include "app/support/program_fixture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_model.h"

namespace vellato::testing {
namespace {

namespace input = platform::input;
using platform::WindowModel;

// Tests open the modal configuration dialog from the panel's Configure button, change its radio
// buttons, absolute-volume box and device list, then press OK or Cancel. They then check the
// library's mode and volume, the channel mute, all-off, close and open calls, the output device,
// the panel's status texts and the MidiOutDevice profile entry. The dialog is found through the
// active modal dialog, which is 0 once it has closed. Device list entry 0 is MIDI_MAPPER and entry
// n + 1 is output device n. ConfigChoices runs one Choice row per test.
HWND configDialog() { return WindowModel::activeModalDialog(); }

std::string deviceName(int16_t device) {
  char name[64] = "";
  _GetMidiOutDevCaps(device, name);
  return name;
}

// The list entry of the capture device, the last device.
constexpr int16_t kCaptureEntry = 100;
// The capture device is the last one, so with n devices it is n - 1 and its list entry, after
// MIDI_MAPPER, is n.
int16_t captureDevice() { return static_cast<int16_t>(_GetNumberMidiOut() - 1); }

std::vector<std::string> channelMutes(const char* low, const char* middle, const char* high) {
  std::vector<std::string> calls;
  for (int channel = 0; channel < 16; ++channel) {
    // Channels 0 to 9 take low, 10 and 11 middle and 12 to 15 high. For example, kBaseMutes mutes
    // 0 to 11 and plays 12 to 15.
    const char* flag = channel < 10 ? low : channel < 12 ? middle : high;
    calls.push_back("_SetChanMute(" + std::to_string(channel) + ", " + flag + ")");
  }
  return calls;
}

using ConfigDialog = ProgramTest;

TEST_F(ConfigDialog, OpensWithEveryDeviceAndTheLibrarysModes) {
  then([&] { click(kConfigureButton); });
  then([&] {
    const WindowModel* dialog = WindowModel::find(configDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "Vellato Configuration");
    EXPECT_EQ(dialog->owner(), app.hPanel);
    // While the dialog is open, the panel is disabled.
    EXPECT_FALSE(IsWindowEnabled(app.hPanel));
    // The list must be MIDI_MAPPER followed by every device in the library's order.
    std::vector<std::string> expected{"MIDI_MAPPER"};
    for (int16_t device = 0; device < _GetNumberMidiOut(); ++device) expected.push_back(deviceName(device));
    const WindowModel* list = WindowModel::find(GetDlgItem(configDialog(), kDeviceList));
    std::vector<std::string> listed;
    for (const auto& item : list->items()) listed.push_back(item.text);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(list->selection(), -1);
    EXPECT_EQ(GetFocus(), list->handle());
    EXPECT_EQ(text(GetDlgItem(configDialog(), kDeviceLabel)), "MIDI_MAPPER");
    EXPECT_TRUE(checked(configDialog(), kAllChannelsMode));
    EXPECT_FALSE(checked(configDialog(), kBaseMode));
    EXPECT_FALSE(checked(configDialog(), kAbsVolumeBox));
    // Entry 1 is device 0, and choosing it shows that device's name in the label.
    EXPECT_TRUE(input::chooseItem(list->handle(), 1));
  });
  then([&] {
    EXPECT_EQ(text(GetDlgItem(configDialog(), kDeviceLabel)), deviceName(0));
    EXPECT_TRUE(input::click(GetDlgItem(configDialog(), IDCANCEL)));
  });
  then([&] {
    EXPECT_EQ(configDialog(), 0);
    EXPECT_TRUE(IsWindowEnabled(app.hPanel));
  });
  EXPECT_EQ(runProgram(), 0);
}

struct Choice {
  const char* name;
  int16_t mode;  // radio button clicked, 0 for none
  int absVolClicks;
  int16_t listEntry;  // -1 for none, kCaptureEntry for the capture device's
  int16_t button;     // IDOK or IDCANCEL
  // Expected afterwards:
  int16_t configMode;
  int16_t absVolume;
  std::vector<std::string> mutes;
  // Each mode change that OK applies gives one all-off.
  size_t allOffs;
  int16_t outputDevice;
  bool reopened;             // _CloseMidi and _OpenMidi with the chosen device at once
  const char* deviceStatus;  // nullptr: the capture device's name
  const char* modeStatus;
  const char* volumeStatus;
  bool remembered;  // MidiOutDevice written
};

class ConfigChoices : public ConfigDialog, public ::testing::WithParamInterface<Choice> {};

TEST_P(ConfigChoices, ApplyOnlyWithOk) {
  const Choice& c = GetParam();
  then([&] { click(kConfigureButton); });
  then([&] {
    const HWND dialog = configDialog();
    if (c.mode != 0) {
      EXPECT_TRUE(input::click(GetDlgItem(dialog, c.mode)));
    }
    for (int i = 0; i < c.absVolClicks; ++i) EXPECT_TRUE(input::click(GetDlgItem(dialog, kAbsVolumeBox)));
    if (c.listEntry >= 0) {
      // Entry 100 in the table becomes the capture device's real entry, captureDevice() + 1.
      const int16_t entry = c.listEntry == kCaptureEntry ? static_cast<int16_t>(captureDevice() + 1) : c.listEntry;
      EXPECT_TRUE(input::chooseItem(GetDlgItem(dialog, kDeviceList), entry));
    }
  });
  then([&] {
    // Only calls made by OK or Cancel are counted.
    clearLibraryCalls();
    EXPECT_TRUE(input::click(GetDlgItem(configDialog(), c.button)));
  });
  then([&] {
    EXPECT_EQ(configDialog(), 0);
    EXPECT_EQ(_GetConfigMode(), c.configMode);
    // Any nonzero volume flag counts as 1.
    EXPECT_EQ(_GetAbsVolume() != 0 ? 1 : 0, c.absVolume);
    EXPECT_EQ(libraryCallsTo({"_SetChanMute"}), c.mutes);
    EXPECT_EQ(libraryCallsTo({"_AllOff"}).size(), c.allOffs);
    const int16_t device = c.outputDevice == kCaptureEntry ? captureDevice() : c.outputDevice;
    EXPECT_EQ(app.outputDevice, device);
    const std::vector<std::string> reopened{"_CloseMidi()", "_OpenMidi(" + std::to_string(device) + ")"};
    EXPECT_EQ(libraryCallsTo({"_CloseMidi", "_OpenMidi"}), c.reopened ? reopened : std::vector<std::string>{});
    EXPECT_EQ(panelText(kDeviceStatus), c.deviceStatus != nullptr ? c.deviceStatus : deviceName(captureDevice()));
    EXPECT_EQ(panelText(kChannelModeStatus), c.modeStatus);
    EXPECT_EQ(panelText(kVolumeModeStatus), c.volumeStatus);
    EXPECT_EQ(profileValue("MidiOutDevice"), c.remembered ? deviceName(captureDevice()) : "");
  });
  EXPECT_EQ(runProgram(), 0);
}

const std::vector<std::string> kAllPlaying = channelMutes("0", "0", "0");
const std::vector<std::string> kBaseMutes = channelMutes("1", "1", "0");
const std::vector<std::string> kExtendedMutes = channelMutes("0", "1", "1");

// Mode 114 is All Channels, 112 Base and 113 Extended. Two clicks on the volume box cancel out.
// Choosing MIDI_MAPPER reopens the library on device -1 without writing the profile. After Cancel
// nothing is applied or sent, even after every kind of change.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigChoices,
    ::testing::Values(
        // OK at once: the modes stay (their mutes are applied again) and the mapper is the device for the next Play.
        Choice{"OkAtOnce", 0, 0, -1, IDOK, 114, 0, kAllPlaying, 0, -1, false, "MIDI_MAPPER", "All Channels",
               "Relative Vol", false},
        Choice{"Base", kBaseMode, 0, -1, IDOK, 112, 0, kBaseMutes, 1, -1, false, "MIDI_MAPPER", "Base Seqncr",
               "Relative Vol", false},
        Choice{"ExtendedAbsolute", kExtendedMode, 1, -1, IDOK, 113, 1, kExtendedMutes, 1, -1, false, "MIDI_MAPPER",
               "Extnd Seqncr", "Absolute Vol", false},
        Choice{"AbsVolTwice", 0, 2, -1, IDOK, 114, 0, kAllPlaying, 0, -1, false, "MIDI_MAPPER", "All Channels",
               "Relative Vol", false},
        // A device is used at once and remembered by name.
        Choice{"ADevice", 0, 0, kCaptureEntry, IDOK, 114, 0, kAllPlaying, 0, kCaptureEntry, true, nullptr,
               "All Channels", "Relative Vol", true},
        Choice{"MapperChosen", 0, 0, 0, IDOK, 114, 0, kAllPlaying, 0, -1, true, "MIDI_MAPPER", "All Channels",
               "Relative Vol", false},
        Choice{"CancelAfterChanges",
               kBaseMode,
               1,
               kCaptureEntry,
               IDCANCEL,
               114,
               0,
               {},
               0,
               -1,
               false,
               "MIDI_MAPPER",
               "All Channels",
               "Relative Vol",
               false}),
    [](const ::testing::TestParamInfo<Choice>& choice) { return std::string(choice.param.name); });

// A device chosen at an earlier start is forgotten only when MIDI_MAPPER is
// chosen with OK: the way back to the default without editing the profile.
TEST_F(ConfigDialog, ChoosingTheMapperForgetsTheDeviceChosenBefore) {
  struct Case {
    const char* name;
    int16_t listEntry;  // -1: the list left alone
    int16_t button;
    const char* remembered;
  };
  const Case cases[] = {
      {"OK with the list left alone", -1, IDOK, "Old Synth"},
      {"MIDI_MAPPER, then Cancel", 0, IDCANCEL, "Old Synth"},
      {"MIDI_MAPPER with OK", 0, IDOK, ""},
  };
  for (const Case& c : cases) {
    then([&] {
      // Every case starts with the same remembered device, so each case's result depends on its
      // own choices alone.
      writeProfile("MidiOutDevice", "Old Synth");
      click(kConfigureButton);
    });
    then([&] {
      if (c.listEntry >= 0) {
        EXPECT_TRUE(input::chooseItem(GetDlgItem(configDialog(), kDeviceList), c.listEntry));
      }
    });
    then([&] { EXPECT_TRUE(input::click(GetDlgItem(configDialog(), c.button))); });
    then([&] {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(configDialog(), 0);
      EXPECT_EQ(profileValue("MidiOutDevice"), c.remembered);
    });
  }
  EXPECT_EQ(runProgram(), 0);
}

TEST_F(ConfigDialog, IsNotOpenedWhileASongPlays) {
  then([&] {
    // A song is loaded and playing, so the Configure click must open nothing and leave the panel
    // enabled.
    loadSong(plainSong(4));
    _Play(0);
    click(kConfigureButton);
  });
  then([&] {
    EXPECT_EQ(configDialog(), 0);
    EXPECT_TRUE(IsWindowEnabled(app.hPanel));
  });
  EXPECT_EQ(runProgram(), 0);
}

}  // namespace
}  // namespace vellato::testing
