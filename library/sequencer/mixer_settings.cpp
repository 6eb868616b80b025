/*
 * Holds the single mixer settings record that the renderer reads, and C entry points that read or
 * set its fields under the library lock. The voice and channel-volume setters store nothing here:
 * each builds a program-change or controller message and hands it to the output sender. At load no
 * channel is muted, transpose, master volume and the absolute flag are 0, and the config mode is
 * kConfigAll.
 */
#include "library/sequencer/mixer_settings.h"

#include "library/frame/library_lock.h"
#include "library/tonekit.h"

namespace tonekit {
namespace {

MixerSettings settings{{}, 0, 0, 0, kConfigAll};

}  // namespace

const MixerSettings& mixer() { return settings; }

void setGlobalTranspose(int16_t semitones) { settings.globalTranspose = semitones; }

}  // namespace tonekit

using tonekit::settings;

// Channel numbers are the caller's 0..15; the two senders pass them on in the
// status byte's low four bits, the mute setter ignores any other number.
extern "C" int16_t _SetVoice(int16_t channel, int16_t program) {
  // The status is 0xC0 with the channel's low four bits, so channel 17 (0x11) goes out as 0xC1, on
  // channel 1.
  return tonekit::locked(
      0, [&]() -> int16_t { return _PutMidiMessage(static_cast<int16_t>(0xC0 | (channel & 0x0F)), program, 0); });
}

extern "C" int16_t _SetChanVolume(int16_t channel, int16_t value) {
  // Status 0xB0 plus the channel, controller number 7, then `value` as the data byte.
  return tonekit::locked(
      0, [&]() -> int16_t { return _PutMidiMessage(static_cast<int16_t>(0xB0 | (channel & 0x0F)), 7, value); });
}

extern "C" int16_t _SetMasterVolume(int16_t volume) { return tonekit::lockedSet(settings.masterVolume, volume); }

extern "C" int16_t _GetAbsVolume(void) { return tonekit::lockedGet(settings.absVolume); }

extern "C" int16_t _SetAbsVolume(int16_t flag) { return tonekit::lockedSet(settings.absVolume, flag); }

extern "C" int16_t _SetChanMute(int16_t channel, int16_t flag) {
  return tonekit::locked(0, [&]() -> int16_t {
    // A channel outside 0..15 changes no mute, yet `flag` is returned just as for a stored one.
    if (channel >= 0 && channel < 16) settings.channelMute[channel] = flag;
    return flag;
  });
}

extern "C" int16_t _GetTranspose(void) { return tonekit::lockedGet(settings.globalTranspose); }

extern "C" int16_t _SetTranspose(int16_t semitones) { return tonekit::lockedSet(settings.globalTranspose, semitones); }

extern "C" int16_t _GetConfigMode(void) { return tonekit::lockedGet(settings.configMode); }

extern "C" int16_t _SetConfigMode(int16_t mode) { return tonekit::lockedSet(settings.configMode, mode); }
