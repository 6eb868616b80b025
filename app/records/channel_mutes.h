// Which channels sound: the channel mode's own (Base: 13 to 16, Extnd: 1 to
// 10, All: every one), less those the user muted, and while any is soloed
// only the soloed ones. Pure; ApplyChannelMode gives it to the library.
#pragma once
#include <stdint.h>

// channel 0..15; muted and soloed: bit n for channel n.
bool ChannelSounds(int16_t mode, int16_t channel, uint16_t muted, uint16_t soloed);
// Mutes the channels the library's channel mode leaves out, and those the
// channels window mutes or leaves out of a solo; ends their notes.
void ApplyChannelMode();
