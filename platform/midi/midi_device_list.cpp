/*
 * Keeps the process's MIDI output devices in one list. The constructor adds the synthesizer and,
 * when VELLATO_MIDI_CAPTURE names a file, a capture device. The ports from the ALSA and JACK
 * modules are inserted ahead of these on the first call that needs them. Every public method holds
 * mutex_, under which listPorts runs. mapperCandidates offers the profile's remembered device,
 * then the synthesizer, then optionally the first port, and does not load the port modules when
 * the remembered device is one of ours.
 */
#include "platform/midi/midi_device_list.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/files/profile.h"
#include "platform/midi/alsa_port_device.h"
#include "platform/midi/jack_midi_device.h"
#include "platform/midi/platform_module.h"

namespace vellato::midi {

bool isRememberedName(const std::string& deviceName, const char* remembered) {
  if (remembered == nullptr || remembered[0] == '\0') return false;
  const std::size_t length = std::strlen(remembered);
  // A name exactly MAXPNAMELEN-1 long counts as cut, so only its characters are compared.
  // Otherwise size()+1 characters include the terminator, so "Synth" matches "synth" but not
  // "Synth A".
  const bool cut = length == MAXPNAMELEN - 1 && deviceName.size() > length;
  return strncasecmp(deviceName.c_str(), remembered, cut ? length : deviceName.size() + 1) == 0;
}

MidiDeviceList& MidiDeviceList::instance() {
  // Never deleted, so no destructor runs at exit.
  static MidiDeviceList* list = new MidiDeviceList;
  return *list;
}

MidiDeviceList::MidiDeviceList() {
  auto synth = std::make_unique<SynthDevice>();
  synth_ = synth.get();
  devices_.push_back(std::move(synth));
  const char* capturePath = std::getenv("VELLATO_MIDI_CAPTURE");
  if (capturePath != nullptr && capturePath[0] != '\0') {
    auto capture = std::make_unique<CaptureDevice>(capturePath);
    capture_ = capture.get();
    devices_.push_back(std::move(capture));
    // With a capture path given at start, the capture device is the mapper from the first call.
    captureIsMapper_ = true;
  }
}

void MidiDeviceList::listPorts() const {
  if (portsListed_) return;
  // Set before the modules are asked, so a listing that finds nothing is never repeated.
  portsListed_ = true;
  std::vector<std::unique_ptr<MidiOutDevice>> ports;
  if (auto list = reinterpret_cast<ListAlsaPorts>(platformModuleSymbol(kAlsaModuleName, kListAlsaPortsSymbol))) {
    list(&ports);
  }
  if (auto list = reinterpret_cast<ListJackMidi>(platformModuleSymbol(kJackModuleName, kListJackMidiSymbol))) {
    list(&ports);
  }
  portCount_ = ports.size();
  // Ports take ids 0 to portCount_-1 and push the synthesizer to id portCount_, which is why
  // count, at and synthId list first.
  devices_.insert(devices_.begin(), std::make_move_iterator(ports.begin()), std::make_move_iterator(ports.end()));
}

UINT MidiDeviceList::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  listPorts();
  return static_cast<UINT>(devices_.size());
}

MidiOutDevice* MidiDeviceList::at(UINT id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  listPorts();
  return id < devices_.size() ? devices_[id].get() : nullptr;
}

UINT MidiDeviceList::synthId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  listPorts();
  return static_cast<UINT>(portCount_);
}

std::vector<MidiOutDevice*> MidiDeviceList::mapperCandidates(bool withLastResort) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // While capture is the mapper it is the only candidate, and nothing is listed.
  if (captureIsMapper_) return {capture_};
  std::vector<MidiOutDevice*> candidates;
  auto add = [&](MidiOutDevice* device) {
    if (device == nullptr) return;
    for (MidiOutDevice* known : candidates) {
      if (known == device) return;
    }
    candidates.push_back(device);
  };
  char preferred[MAXPNAMELEN * 4] = "";
  GetProfileString(MIDI_MAPPER_PROFILE_SECTION, MIDI_MAPPER_PROFILE_KEY, "", preferred, sizeof preferred);
  if (preferred[0] != '\0') {
    // The synthesizer and the capture device are known without the ports.
    const bool ours = isRememberedName(synth_->name(), preferred) ||
                      (capture_ != nullptr && isRememberedName(capture_->name(), preferred));
    // The ports are listed only when the remembered name is none of ours; the first device in list
    // order that matches is taken.
    if (!ours) listPorts();
    for (const auto& device : devices_) {
      if (isRememberedName(device->name(), preferred)) {
        add(device.get());
        break;
      }
    }
  }
  // add skips duplicates, so a synthesizer the profile names appears once.
  add(synth_);
  if (withLastResort) {
    listPorts();
    // devices_[0] is a port only when portCount_ > 0; otherwise it would be the synthesizer.
    if (portCount_ > 0) add(devices_[0].get());
  }
  return candidates;
}

UINT MidiDeviceList::installCapture(const std::string& filePath) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Listing first puts the ports in front now, so the number returned is not shifted by a later
  // listing.
  listPorts();  // the device number counts them
  if (capture_ == nullptr) {
    auto capture = std::make_unique<CaptureDevice>(filePath);
    capture_ = capture.get();
    devices_.push_back(std::move(capture));
  } else {
    // An existing capture device is restarted on the new path; no second one is added.
    capture_->restart(filePath);
  }
  captureIsMapper_ = true;
  for (std::size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i].get() == capture_) return static_cast<UINT>(i);
  }
  return 0;  // unreachable: the capture device is in the list
}

CaptureDevice* MidiDeviceList::capture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capture_;
}

void MidiDeviceList::releaseMapperFromCapture() {
  std::lock_guard<std::mutex> lock(mutex_);
  captureIsMapper_ = false;
}

}  // namespace vellato::midi
