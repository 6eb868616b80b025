// The desktop's player controls (media keys, the desktop's player applet):
// what they show is the panel's state, and their commands are its buttons.
#pragma once
#include "platform/desktop/media_player_bus.h"

vellato::desktop::PlayerState PlayerStateNow();
// The state to the bus, when it is served; after every message of the loop.
void PublishPlayerState();
// A song was loaded: its title and timing are worked out again when next shown.
void PlayerSongLoaded();
// Does what the command asks, as the panel's button (or position bar, or
// context menu item) would: whether it was done.
bool MediaControlCommand(vellato::desktop::MediaCommand command, const vellato::desktop::MediaArguments& arguments);
