// Turns the --device word into a device number, given the product names of
// the output devices in their order: a number picks that device, -1 the MIDI
// mapper; a name picks the device of that name (case ignored), else the one
// device whose name contains it.
#pragma once
#include <string>
#include <vector>

namespace tkplay {

inline constexpr int kMidiMapper = -1;

struct DeviceChoice {
  bool ok = false;
  int device = kMidiMapper;
  std::string error;  // set when !ok
};

DeviceChoice chooseDevice(const std::vector<std::string>& names, const std::string& wanted);

}  // namespace tkplay
