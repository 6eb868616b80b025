/*
 * Gives tests and benchmarks a thin layer of free functions, each forwarding to a platform
 * singleton. These cover the window system, timer engine choice and virtual clock, the MIDI device
 * list's capture device and built-in synthesizer, forced file-write failures, and the file
 * choosers' folder roots. No state is kept here; each call reads or changes the singleton it
 * names.
 */
#include "platform/testing/test_api.h"

#include "platform/choosers/folder_access.h"
#include "platform/files/buffered_file.h"
#include "platform/headless/headless_frontend.h"
#include "platform/midi/midi_device_list.h"
#include "platform/midi/soundfont_file.h"
#include "platform/timer/timer_engine.h"
#include "platform/timer/virtual_timer_engine.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"

namespace vellato::testapi {

void resetUi() {
  using namespace vellato::platform;
  // Windows are destroyed only on the program's thread; from another thread they are left alone,
  // but the queue, message boxes, classes and headless script are still reset.
  if (onProgramThread()) {
    for (HWND h : WindowModel::topLevelWindows()) DestroyWindow(h);
  }
  messageQueue().clear();
  dropRequestedMessageBoxes();
  unregisterProgramClasses();
  headlessFrontEnd().reset();
}

void useVirtualTime() { timer::chooseVirtualTime(true); }

void useRealTime() { timer::chooseVirtualTime(false); }

bool isVirtualTime() { return timer::isVirtualTime(); }

void advanceMicroseconds(uint64_t microseconds) {
  // Under real time this does nothing, since only the virtual engine can be moved on.
  if (timer::isVirtualTime()) timer::virtualTimerEngine().advance(microseconds);
}

// The value is widened to 64 bits before multiplying, so 4,294,967,295 ms becomes
// 4,294,967,295,000 µs instead of wrapping in 32 bits.
void advanceMilliseconds(uint32_t milliseconds) { advanceMicroseconds(uint64_t{milliseconds} * 1000u); }

uint64_t nowMicroseconds() { return timer::currentTimerEngine().nowMicroseconds(); }

unsigned long outstandingPeriodRequests() { return timer::outstandingPeriodRequests(); }

UINT installCaptureDevice(const char* filePath) {
  // A null pointer is passed on as an empty string, because a std::string cannot be built from
  // nullptr.
  return midi::MidiDeviceList::instance().installCapture(filePath != nullptr ? filePath : "");
}

std::vector<CapturedMessage> capturedMessages() {
  midi::CaptureDevice* capture = midi::MidiDeviceList::instance().capture();
  // Without an installed capture device, this and capturedResetCount give empty results instead of
  // failing.
  return capture != nullptr ? capture->messages() : std::vector<CapturedMessage>{};
}

unsigned capturedResetCount() {
  midi::CaptureDevice* capture = midi::MidiDeviceList::instance().capture();
  return capture != nullptr ? capture->resetCount() : 0;
}

void useDefaultMidiMapper() { midi::MidiDeviceList::instance().releaseMapperFromCapture(); }

}  // namespace vellato::testapi

namespace vellato::testapi {

UINT synthDeviceId() { return midi::MidiDeviceList::instance().synthId(); }

std::string defaultSoundFont() { return midi::systemSoundFont(); }

void useSoundFont(const char* path) {
  midi::MidiDeviceList::instance().synth().setSoundFont(path != nullptr ? path : "");
}

void useOfflineSynth(bool offline, unsigned sampleRate) {
  midi::MidiDeviceList::instance().synth().setOffline(offline, sampleRate);
}

bool renderSynth(float* interleaved, std::size_t frames) {
  return midi::MidiDeviceList::instance().synth().render(interleaved, frames);
}

void useSynthBackend(midi::MakeSynthBackend make) {
  midi::MidiDeviceList::instance().synth().useBackendMakerForTesting(make);
}

void failFileWritesAfter(int64_t bytes, int error) { files::failWritesAfterForTesting(bytes, error); }

void useChooserFolders(const std::string& root, const std::string& home, const std::string& mountTable,
                       const std::string& start) {
  choosers::FolderRoots roots;
  // An empty root or mount table keeps the FolderRoots defaults, while home and start are copied
  // even when empty.
  if (!root.empty()) roots.root = root;
  roots.home = home;
  if (!mountTable.empty()) roots.mountTable = mountTable;
  roots.start = start;
  choosers::setFolderRoots(roots);
}

}  // namespace vellato::testapi
