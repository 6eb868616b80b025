// The library-wide mixer settings (exports _SetMasterVolume to _SetConfigMode,
// _SetVoice and _SetChanVolume). Read by the renderer; callers hold the library lock.
#pragma once
#include <stdint.h>

namespace tonekit {

// The channel mode in which source channel 15 plays on channel 9.
inline constexpr int16_t kConfigBase = 112;
inline constexpr int16_t kConfigAll = 114;

struct MixerSettings {
  int16_t channelMute[16];  // nonzero mutes that source channel in every chunk
  int16_t globalTranspose;  // semitones added to every note but source channel 9's
  int16_t masterVolume;     // percent, or the velocity itself in absolute mode
  int16_t absVolume;        // nonzero: a nonzero velocity becomes masterVolume
  int16_t configMode;       // 112, 113 or 114 (114 at load)
};

const MixerSettings& mixer();
void setGlobalTranspose(int16_t semitones);

}  // namespace tonekit
