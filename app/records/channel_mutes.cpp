#include "app/records/channel_mutes.h"

#include "app/app.h"
#include "app/resources/resources.h"

bool ChannelSounds(int16_t mode, int16_t channel, uint16_t muted, uint16_t soloed) {
  if (channel < 0 || channel > 15) return false;
  const bool modeLets = mode == kBaseMode ? channel >= 12 : mode == kExtendedMode ? channel < 10 : true;
  const uint16_t bit = static_cast<uint16_t>(1u << channel);
  return modeLets && (muted & bit) == 0 && (soloed == 0 || (soloed & bit) != 0);
}

void ApplyChannelMode() {
  const int16_t mode = _GetConfigMode();
  // A mode the panel does not know leaves the mutes as they are.
  if (mode != kBaseMode && mode != kExtendedMode && mode != kAllChannelsMode) return;
  bool anyMuted = false;
  for (int16_t channel = 0; channel < 16; ++channel) {
    const bool sounds = ChannelSounds(mode, channel, app.channelsMuted, app.channelsSoloed);
    _SetChanMute(channel, sounds ? 0 : 1);
    anyMuted = anyMuted || !sounds;
  }
  // Notes of the channels now muted end, as a mute ends them.
  if (anyMuted) _AllOff();
}
