/*
 * Plays the library into a capture device under virtual time and reads back what it received. A
 * test first calls startPlaybackSession, which resets the library and empties the capture. It then
 * advances time with the helpers, inspects sentMessages, and finishes with endPlaybackSession.
 */
#include "support/playback_session.h"

#include <iomanip>
#include <map>
#include <utility>

#include "library/tonekit.h"

namespace vellato::testing {

std::ostream& operator<<(std::ostream& out, const Sent& m) {
  // Writes two hex digits per byte, for example "90 3c 64" for a note-on, then switches the stream
  // back to decimal.
  return out << std::hex << std::setfill('0') << std::setw(2) << int(m.status) << ' ' << std::setw(2) << int(m.data1)
             << ' ' << std::setw(2) << int(m.data2) << std::dec;
}

void startPlaybackSession() {
  testapi::useVirtualTime();
  _TermPlay();
  _StopTimer();
  _CloseMid();
  _SetControlWnd(0);
  _SetDebugFlag(0);
  _CloseMidi();
  // Reinstalling the capture device empties it, the same step clearSent takes, before the mapper
  // (-1) is opened.
  testapi::installCaptureDevice(nullptr);
  _OpenMidi(-1);
  _InitNoteMap();
  _SetMasterVolume(100);
  _SetAbsVolume(0);
  _SetConfigMode(114);
  for (int16_t channel = 0; channel < 16; ++channel) _SetChanMute(channel, 0);
  _SetTempoPercent(100);
  _SetTempo(120);
  _SetCurrMeasure(0);
  clearSent();
}

void endPlaybackSession() {
  _TermPlay();
  _StopTimer();
  _CloseMid();
  _SetControlWnd(0);
}

std::vector<TimedSent> sentWithTimes() {
  std::vector<TimedSent> out;
  for (const testapi::CapturedMessage& m : testapi::capturedMessages()) {
    out.push_back({m.timeMicroseconds, {m.status, m.data1, m.data2}});
  }
  return out;
}

std::vector<Sent> sentMessages() {
  std::vector<Sent> out;
  for (const TimedSent& m : sentWithTimes()) out.push_back(m.message);
  return out;
}

void clearSent() { testapi::installCaptureDevice(nullptr); }

uint32_t playUntilStopped(uint32_t limitMs, uint32_t stepMs) {
  uint32_t advanced = 0;
  // Play is checked before each step, so the result can pass limitMs by less than one step; a
  // limit of 10 with a step of 4 returns 12.
  while (_TestPlay() != 0 && advanced < limitMs) {
    testapi::advanceMilliseconds(stepMs);
    advanced += stepMs;
  }
  return advanced;
}

bool advanceUntilSent(size_t count, uint32_t limitMs) {
  for (uint32_t advanced = 0; testapi::capturedMessages().size() < count; advanced += 4) {
    if (advanced >= limitMs) return false;
    testapi::advanceMilliseconds(4);
  }
  return true;
}

bool everyNoteReleased(const std::vector<Sent>& messages) {
  std::map<std::pair<int, int>, int> sounding;
  for (const Sent& m : messages) {
    const int type = m.status & 0xF0;
    const std::pair<int, int> key{m.status & 0x0F, m.data1};
    // A note-on with velocity 0 counts as a release, and a release of a key that is not sounding
    // is ignored. Two note-ons of key 60 with only one release leave a count of 1, which gives
    // false.
    if (type == 0x90 && m.data2 > 0) {
      ++sounding[key];
    } else if ((type == 0x80 || type == 0x90) && sounding[key] > 0) {
      --sounding[key];
    }
  }
  for (const auto& [key, count] : sounding) {
    if (count != 0) return false;
  }
  return true;
}

}  // namespace vellato::testing
