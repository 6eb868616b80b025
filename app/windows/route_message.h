// Every loop of the program (its own, and those that wait inside a command)
// hands its messages on alike.
#pragma once
#include "platform/types.h"

// Offers one message to the modeless dialogs (panel, track, voice, lyrics,
// channels, in that order), else translates and dispatches it.
LRESULT RouteMessage(MSG* msg);
