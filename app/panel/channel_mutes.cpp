/*
 * Decides whether a channel sounds: the channel mode may exclude it (base keeps 12..15, extended
 * 0..9), then mutes and solos decide.
 */
#include "app/panel/channel_mutes.h"

#include "app/resources/resources.h"

bool ChannelSounds(int16_t mode, int16_t channel, uint16_t muted, uint16_t soloed) {
  if (channel < 0 || channel > 15) return false;
  const bool modeLets = mode == kBaseMode ? channel >= 12 : mode == kExtendedMode ? channel < 10 : true;
  const uint16_t bit = static_cast<uint16_t>(1u << channel);
  return modeLets && (muted & bit) == 0 && (soloed == 0 || (soloed & bit) != 0);
}
