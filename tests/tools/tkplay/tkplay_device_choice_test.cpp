/*
 * Checks tkplay::chooseDevice against fixed lists of device names. Numbers, an empty string and -1
 * pick a device by index or the mapper. A name matches in full or as a case-insensitive part, and
 * an exact name beats partial matches. Input that names no device or several devices is refused
 * with an exact message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tkplay/core/device_choice.h"

namespace {

// Two names contain "synth" in any case, and the refusal cases rely on that.
const std::vector<std::string> kNames = {"Midi Through Port-0", "FLUID Synth", "Built-in synthesizer", "MIDI Capture"};

TEST(TkplayDeviceChoice, NumbersNamesAndParts) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", tkplay::kMidiMapper},
      {"-1", tkplay::kMidiMapper},
      {"0", 0},
      {"3", 3},
      {"MIDI Capture", 3},
      {"midi capture", 3},  // case ignored
      {"capture", 3},
      {"through", 0},  // one device contains it
      {"Built-in", 2},
  };
  // SCOPED_TRACE labels each failure with the input that caused it.
  for (const auto& [wanted, device] : cases) {
    SCOPED_TRACE(wanted);
    const tkplay::DeviceChoice choice = tkplay::chooseDevice(kNames, wanted);
    ASSERT_TRUE(choice.ok) << choice.error;
    EXPECT_EQ(choice.device, device);
  }
}

TEST(TkplayDeviceChoice, AnExactNameWinsOverPartsOfOthers) {
  const std::vector<std::string> names = {"Synth A", "Synth"};
  const tkplay::DeviceChoice choice = tkplay::chooseDevice(names, "synth");
  ASSERT_TRUE(choice.ok);
  // Index 1 is "Synth", matched in full, even though "Synth A" also contains it.
  EXPECT_EQ(choice.device, 1);
}

TEST(TkplayDeviceChoice, RefusesWhatNamesNoneOrSeveral) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"4", "there is no MIDI output device 4 (devices 0 to 3; -1 is the MIDI mapper)"},
      {"-2", "there is no MIDI output device -2 (devices 0 to 3; -1 is the MIDI mapper)"},
      {"12345678901", "there is no MIDI output device 12345678901 (devices 0 to 3; -1 is the MIDI mapper)"},
      {"organ", "no MIDI output device is named \"organ\" (see --list)"},
      {"synth", "\"synth\" names 2 MIDI output devices; give more of the name or the number (see --list)"},
  };
  for (const auto& [wanted, message] : cases) {
    SCOPED_TRACE(wanted);
    const tkplay::DeviceChoice choice = tkplay::chooseDevice(kNames, wanted);
    EXPECT_FALSE(choice.ok);
    EXPECT_EQ(choice.error, message);
  }
  // With no devices even 0 is refused, and with its own message.
  const tkplay::DeviceChoice none = tkplay::chooseDevice({}, "0");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.error, "there is no MIDI output device 0: none is present");
}

}  // namespace
