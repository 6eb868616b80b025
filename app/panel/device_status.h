// The device part of the panel's status line while a song plays.
#pragma once

// The status line's device label tells of a lost device or dropped
// messages, and shows the device's name again once that is over.
void ShowDeviceTrouble();
