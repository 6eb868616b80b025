// The built-in synthesizer as the panel shows it.
#pragma once
#include <string>

#include "platform/midi/midiout.h"
#include "platform/types.h"

SYNTHSTATE SynthStateNow();
std::string SoundFontFileName(const char* path);
// Whether the output the program has open is the synthesizer, still loading.
bool OutputLoading();
// The synthesizer's loading thread tells the panel of every change.
void WatchSynth(HWND panel);
void StopWatchingSynth();
// The output device's name for status 150; shown when the synthesizer has
// nothing to say (what loads, or why it cannot sound).
void SetDeviceStatus(const char* name);
void ShowDeviceStatus();
// While the output loads: the Play is kept for when it is ready (true).
bool PlayWhenReady();
// The loading thread's notice.
void SynthNotice();
