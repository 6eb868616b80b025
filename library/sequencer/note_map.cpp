/*
 * Counts, for each output channel and key, the note-ons sent and not yet released, updated by
 * TrackNote as messages go out. _AllOff sends one note-off per counted note and drains each count
 * to 0. _InitNoteMap zeroes every count and resets the global transpose.
 */
#include "library/sequencer/note_map.h"

#include "library/frame/library_lock.h"
#include "library/output/output_port.h"
#include "library/sequencer/mixer_settings.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

constexpr int kChannels = 16;
constexpr int kKeys = 128;

// Every counter is 0 or above: unreleased note-ons of that output channel and key.
int16_t noteMap[kChannels][kKeys];

bool inMap(int channel, int key) { return channel >= 0 && channel < kChannels && key >= 0 && key < kKeys; }

}  // namespace

void TrackNote(uint8_t status, int16_t key, int16_t velocity) {
  const int channel = status & 0x0F;
  if (!inMap(channel, key)) return;
  int16_t& count = noteMap[channel][key];
  const uint8_t type = status & 0xF0;
  // A note-on with velocity 0 takes the release branch, like a note-off: a count of 2 on key 60
  // drops to 1.
  if (type == 0x90 && velocity > 0) {
    if (count < 0) count = 0;
    // Capped at INT16_MAX so that repeated note-ons cannot wrap the counter negative.
    if (count < INT16_MAX) ++count;
  } else if (type == 0x90 || type == 0x80) {
    // A release with nothing counted is raised to 1 and then decremented, so it leaves 0 rather
    // than going below zero.
    if (count <= 0) count = 1;
    --count;
  }
}

int16_t soundingCount(int channel, int key) { return inMap(channel, key) ? noteMap[channel][key] : 0; }

}  // namespace tonekit

extern "C" void _InitNoteMap(void) {
  tonekit::locked([&] {
    for (auto& channel : tonekit::noteMap) {
      for (int16_t& count : channel) count = 0;
    }
    tonekit::setGlobalTranspose(0);
  });
}

extern "C" void _AllOff(void) {
  tonekit::locked([&] {
    for (int channel = 0; channel < tonekit::kChannels; ++channel) {
      for (int key = 0; key < tonekit::kKeys; ++key) {
        int16_t& count = tonekit::noteMap[channel][key];
        // Each unreleased note-on gets its own note-off: a count of 3 sends three 0x80 messages
        // with velocity 0.
        while (count > 0) {
          tonekit::putMidiMessage(static_cast<int16_t>(0x80 + channel), static_cast<int16_t>(key), 0);
          --count;
        }
      }
    }
  });
}
