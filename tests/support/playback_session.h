// A clean library for whole-song tests: virtual time, the capture device as
// the open MIDI mapper, neutral mixer settings, an empty note map. Songs play
// into the capture device and the tests read the messages back.
#pragma once
#include <stdint.h>

#include <ostream>
#include <vector>

#include "platform/testing/test_api.h"

namespace vellato::testing {

struct Sent {
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sent& m);

struct TimedSent {
  uint64_t micros = 0;
  Sent message;
};

// Resets the library's play, mixer, note map, tempo and port state and
// installs the capture device (forgetting what it held).
void startPlaybackSession();
// Stops play and the timer, closes the song.
void endPlaybackSession();

// What the capture device received since the session started or was cleared.
std::vector<Sent> sentMessages();
std::vector<TimedSent> sentWithTimes();
void clearSent();

// Advances virtual time in `stepMs` steps until play stops or `limitMs` passed;
// returns the virtual milliseconds advanced.
uint32_t playUntilStopped(uint32_t limitMs, uint32_t stepMs = 4);

// Advances virtual time in 4 ms steps until the capture device holds at
// least `count` messages; false when `limitMs` passed first.
bool advanceUntilSent(size_t count, uint32_t limitMs);

// Every note-on (velocity above 0) matched by a note-off or a note-on with
// velocity 0 of the same channel and key, counted in order.
bool everyNoteReleased(const std::vector<Sent>& messages);

}  // namespace vellato::testing
