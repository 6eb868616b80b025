// What tests and benchmarks may do to the platform that a program never does:
// start the window system afresh, run time virtually, capture what is sent,
// and listen to the built-in synthesizer without a sound card.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi/capture_device.h"
#include "platform/midi/synth_backend.h"
#include "platform/types.h"

namespace vellato::testapi {

// --- Windows --------------------------------------------------------------
// The window system back to its start: no windows (when called on the
// program's thread), an empty queue, no waiting message boxes, no program
// classes, a fresh headless script.
void resetUi();

// --- Time -----------------------------------------------------------------
// Both switches kill every timer event and put the virtual clock at 0.
void useVirtualTime();
void useRealTime();
bool isVirtualTime();
// Moves the virtual clock on; every due callback runs on this thread, in
// deadline order (equal deadlines in the order the events were set), each
// seeing the clock at its own deadline. Nothing happens under real time.
void advanceMicroseconds(uint64_t microseconds);
void advanceMilliseconds(uint32_t milliseconds);
// The timer's clock (virtual or CLOCK_MONOTONIC) in microseconds.
uint64_t nowMicroseconds();
// timeBeginPeriod calls not yet matched by timeEndPeriod.
unsigned long outstandingPeriodRequests();

// --- Capture --------------------------------------------------------------
using CapturedMessage = vellato::midi::CapturedMessage;
// Adds the capture device (once; later calls start it afresh), makes it the
// MIDI mapper and returns its device number. filePath: also write the
// messages there, one line each; nullptr keeps them in memory only.
UINT installCaptureDevice(const char* filePath = nullptr);
// Every message sent to the capture device since it was installed, in order.
std::vector<CapturedMessage> capturedMessages();
// How many times midiOutReset reached the capture device.
unsigned capturedResetCount();
// The mapper goes back to its normal choice; the capture device stays listed.
void useDefaultMidiMapper();

// --- Built-in synthesizer -------------------------------------------------
// Its device number (it follows the ALSA ports).
UINT synthDeviceId();
// The General MIDI SoundFont that the synthesizer loads by default, empty
// when none is installed.
std::string defaultSoundFont();
// Loads path instead at the next open (nullptr: the default one again).
void useSoundFont(const char* path);
// Offline, opening the synthesizer starts no audio output; its sound is read
// with renderSynth. Off again, the next open starts audio output as usual.
// Either way the next open loads a fresh synthesizer.
void useOfflineSynth(bool offline, unsigned sampleRate = 44100);
// Renders frames of interleaved stereo samples (2 * frames floats) from the
// offline synthesizer; false when it is not loaded or not offline.
bool renderSynth(float* interleaved, std::size_t frames);
// Synthesizers come from `make` instead of FluidSynth's module (nullptr:
// the module again); the synthesizer forgets what it had loaded, chosen and
// queued. Nothing may be loading.
void useSynthBackend(vellato::midi::MakeSynthBackend make);

// --- Files ----------------------------------------------------------------
// Once `bytes` more bytes have been written through the file layer (_lwrite),
// every write fails with the system error `error`, as on a full disk; a
// negative count ends it.
void failFileWritesAfter(int64_t bytes, int error);

// --- File choosers --------------------------------------------------------
// The choosers offer `root`, `home` and the volumes that the mount table at
// `mountTable` has mounted under root's media folders, and start in `start`
// when a request names no folder; they forget the folder they last showed.
// Empty texts: the real system's.
void useChooserFolders(const std::string& root, const std::string& home, const std::string& mountTable,
                       const std::string& start);

}  // namespace vellato::testapi
