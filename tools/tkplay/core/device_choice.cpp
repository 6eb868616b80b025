/*
 * Matching goes in a fixed order. An empty word is accepted as the MIDI mapper. A word of digits
 * with an optional leading minus is taken as a number. Otherwise the word is matched against the
 * names, first exactly with case ignored, then as a substring that only one name may contain.
 * Failures carry a sentence meant for the user.
 */
#include "tools/tkplay/core/device_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tkplay {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isNumber(const std::string& text) {
  // Needs a non-empty text; chooseDevice returns on an empty word before calling this. A lone "-"
  // is not a number, so it is looked up as a name.
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return false;
  return std::all_of(text.begin() + static_cast<long>(start), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

DeviceChoice chooseDevice(const std::vector<std::string>& names, const std::string& wanted) {
  DeviceChoice choice;
  if (wanted.empty()) {
    choice.ok = true;
    return choice;
  }
  if (isNumber(wanted)) {
    // Words longer than six characters become -2, which no branch accepts, so strtol never gets a
    // value out of range. For example, "1234567" gives the range error. -1 is accepted even when
    // no device exists.
    const long number = wanted.size() > 6 ? -2 : std::strtol(wanted.c_str(), nullptr, 10);
    if (number == kMidiMapper || (number >= 0 && number < static_cast<long>(names.size()))) {
      choice.ok = true;
      choice.device = static_cast<int>(number);
    } else if (names.empty()) {
      choice.error = "there is no MIDI output device " + wanted + ": none is present";
    } else {
      // With three names the message reads "devices 0 to 2; -1 is the MIDI mapper".
      choice.error = "there is no MIDI output device " + wanted + " (devices 0 to " + std::to_string(names.size() - 1) +
                     "; -1 is the MIDI mapper)";
    }
    return choice;
  }
  const std::string key = lower(wanted);
  // An exact match wins even when other names also contain the word.
  for (size_t i = 0; i < names.size(); ++i) {
    if (lower(names[i]) == key) {
      choice.ok = true;
      choice.device = static_cast<int>(i);
      return choice;
    }
  }
  std::vector<int> partial;
  for (size_t i = 0; i < names.size(); ++i) {
    if (lower(names[i]).find(key) != std::string::npos) partial.push_back(static_cast<int>(i));
  }
  // For example, "synth" contained only in device 2's name picks device 2; contained in two names,
  // it gives the count error.
  if (partial.size() == 1) {
    choice.ok = true;
    choice.device = partial[0];
  } else if (partial.empty()) {
    choice.error = "no MIDI output device is named \"" + wanted + "\" (see --list)";
  } else {
    choice.error = "\"" + wanted + "\" names " + std::to_string(partial.size()) +
                   " MIDI output devices; give more of the name or the number (see --list)";
  }
  return choice;
}

}  // namespace tkplay
