// The midiOut C entry points over the device list and the handle table.
#include "platform/midi/midiout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/midi/channel_activity.h"
#include "platform/midi/jack_port_patterns.h"
#include "platform/midi/midi_device_list.h"
#include "platform/midi/midi_handle_table.h"
#include "platform/timer/mmtimer.h"

namespace {

using vellato::midi::MidiDeviceList;
using vellato::midi::MidiHandleTable;
using vellato::midi::MidiOutDevice;
using vellato::midi::ShortMessage;

// Reserves a handle for the device before opening it, so a device that already has one is refused
// with MMSYSERR_ALLOCATED without its backend being touched. A failed open cancels the reservation
// and returns the device's own error. Only a successful open is confirmed and written to *handle,
// which otherwise keeps the 0 that midiOutOpen stored.
UINT openDevice(MidiOutDevice* device, HMIDIOUT* handle) {
  MidiHandleTable& table = MidiHandleTable::instance();
  HMIDIOUT reserved = table.reserve(device);
  if (reserved == 0) return MMSYSERR_ALLOCATED;
  UINT result = device->open();
  if (result != MMSYSERR_NOERROR) {
    table.cancel(reserved);
    return result;
  }
  table.confirm(reserved);
  *handle = reserved;
  return MMSYSERR_NOERROR;
}

// Tries the candidates in order and keeps the first that opens, marking its handle as mapped so
// that volumeDevice finds it. On total failure the error is the first one met. Example: the first
// list holds only the synthesizer, which fails with MMSYSERR_NODRIVER; the wider list holds the
// synthesizer and a port, so openFrom(1) tries only the port, and if that fails too the result is
// MMSYSERR_NODRIVER.
UINT openMapper(HMIDIOUT* handle) {
  MidiDeviceList& list = MidiDeviceList::instance();
  std::vector<MidiOutDevice*> candidates = list.mapperCandidates(false);
  UINT firstError = MMSYSERR_NOERROR;
  auto openFrom = [&](std::size_t first) {
    for (std::size_t i = first; i < candidates.size(); ++i) {
      const UINT result = openDevice(candidates[i], handle);
      if (result == MMSYSERR_NOERROR) {
        MidiHandleTable::instance().setMapped(*handle);
        return true;
      }
      if (firstError == MMSYSERR_NOERROR) firstError = result;
    }
    return false;
  };
  if (openFrom(0)) return MMSYSERR_NOERROR;
  // The first port is the last resort: only now are the ports listed for it.
  const std::size_t tried = candidates.size();
  // Entries before index tried are skipped, because the first pass has already tried that many.
  candidates = list.mapperCandidates(true);
  if (openFrom(tried)) return MMSYSERR_NOERROR;
  // MIDIERR_NODEVICE only when even the wider list is empty; when there were candidates and all of
  // them failed, the first failure's code.
  return candidates.empty() ? MIDIERR_NODEVICE : firstError;
}

// The device whose volume a device number addresses; for the mapper, the
// device it has open, else the one it would open first.
MidiOutDevice* volumeDevice(UINT deviceId) {
  // Device numbers other than MIDI_MAPPER go straight to the list; the callers turn a null result
  // into MMSYSERR_BADDEVICEID.
  if (deviceId != MIDI_MAPPER) return MidiDeviceList::instance().at(deviceId);
  if (MidiOutDevice* mapped = MidiHandleTable::instance().mappedDevice()) return mapped;
  std::vector<MidiOutDevice*> candidates = MidiDeviceList::instance().mapperCandidates(false);
  return candidates.empty() ? nullptr : candidates.front();
}

}  // namespace

extern "C" {

UINT midiOutGetNumDevs(void) {
  // Whatever goes wrong while listing yields the fallback 0, as the header promises.
  return vellato::base::guarded(0, [] { return MidiDeviceList::instance().count(); });
}

// Fills a zeroed local copy and hands over only its first size bytes, so a caller with a shorter
// structure gets a prefix of it. With the 50-byte packed layout, a size of 38 stops right after
// szPname. wMid and wPid always stay 0.
UINT midiOutGetDevCaps(UINT deviceId, MIDIOUTCAPS* caps, UINT size) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    if (caps == nullptr || size == 0) return MMSYSERR_INVALPARAM;
    MIDIOUTCAPS filled{};
    filled.vDriverVersion = 0x0100;
    filled.wChannelMask = 0xFFFF;
    std::string name;
    // The mapper is described without looking up any device: it always claims volume support and
    // reports 0 voices and 0 notes.
    if (deviceId == MIDI_MAPPER) {
      name = "MIDI Mapper";
      filled.wTechnology = MOD_MAPPER;
      filled.dwSupport = MIDICAPS_VOLUME;
    } else {
      MidiOutDevice* device = MidiDeviceList::instance().at(deviceId);
      if (device == nullptr) return MMSYSERR_BADDEVICEID;
      name = device->name();
      filled.wTechnology = device->technology();
      filled.dwSupport = device->support();
      filled.wVoices = device->voices();
      filled.wNotes = device->voices();
    }
    vellato::base::copyText(filled.szPname, MAXPNAMELEN, std::string_view(name));
    std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
    return MMSYSERR_NOERROR;
  });
}

UINT midiOutOpen(HMIDIOUT* handle, UINT deviceId, DWORD callback, DWORD instance, DWORD flags) {
  (void)callback;
  (void)instance;  // no callback type is supported, so these are never used
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    // *handle is cleared right after the null check, so every later failure leaves 0 there. Any
    // nonzero flags value is refused.
    if (handle == nullptr) return MMSYSERR_INVALPARAM;
    *handle = 0;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    if (deviceId == MIDI_MAPPER) return openMapper(handle);
    MidiOutDevice* device = MidiDeviceList::instance().at(deviceId);
    if (device == nullptr) return MMSYSERR_BADDEVICEID;
    return openDevice(device, handle);
  });
}

UINT midiOutClose(HMIDIOUT handle) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    // The handle leaves the table before the device closes, so a second close of the same handle
    // gets MMSYSERR_INVALHANDLE.
    MidiOutDevice* device = MidiHandleTable::instance().remove(handle);
    if (device == nullptr) return MMSYSERR_INVALHANDLE;
    device->close();
    return MMSYSERR_NOERROR;
  });
}

UINT midiOutReset(HMIDIOUT handle) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    // find leaves the handle in place, so the device stays open after its notes are silenced.
    MidiOutDevice* device = MidiHandleTable::instance().find(handle);
    if (device == nullptr) return MMSYSERR_INVALHANDLE;
    device->reset();
    return MMSYSERR_NOERROR;
  });
}

UINT midiOutShortMsg(HMIDIOUT handle, DWORD message) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    MidiOutDevice* device = MidiHandleTable::instance().find(handle);
    if (device == nullptr) return MMSYSERR_INVALHANDLE;
    // Example: 0x00403C90 unpacks to status 0x90 with data 0x3C and 0x40, a note-on on channel 0
    // with length 3. A status below 0x80, or 0xF0 or 0xF7, has length 0 and is refused before the
    // device sees it.
    ShortMessage unpacked = ShortMessage::unpack(message);
    if (unpacked.length() == 0) return MMSYSERR_INVALPARAM;
    const UINT result = device->send(unpacked);
    // Activity is recorded only for a send that succeeded and only while watching is on, stamped
    // with timeGetTime.
    if (result == MMSYSERR_NOERROR && vellato::midi::channelActivityWatched()) {
      vellato::midi::recordChannelActivity(unpacked, timeGetTime());
    }
    return result;
  });
}

UINT midiOutGetVolume(UINT deviceId, DWORD* volume) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    if (volume == nullptr) return MMSYSERR_INVALPARAM;
    MidiOutDevice* device = volumeDevice(deviceId);
    // For the mapper, having neither an open device nor a candidate is reported as
    // MIDIERR_NODEVICE rather than a bad device number.
    if (device == nullptr) return deviceId == MIDI_MAPPER ? MIDIERR_NODEVICE : MMSYSERR_BADDEVICEID;
    return device->getVolume(volume);
  });
}

UINT midiOutSetVolume(UINT deviceId, DWORD volume) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    // Through the mapper this reaches the mapped device, or else the first candidate even though
    // that one is not open. A device without its own setVolume answers MMSYSERR_NOTSUPPORTED.
    MidiOutDevice* device = volumeDevice(deviceId);
    if (device == nullptr) return deviceId == MIDI_MAPPER ? MIDIERR_NODEVICE : MMSYSERR_BADDEVICEID;
    return device->setVolume(volume);
  });
}

UINT midiOutWatchChannels(BOOL watch) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    vellato::midi::watchChannelActivity(watch != FALSE);
    return MMSYSERR_NOERROR;
  });
}

UINT midiOutGetChannelActivity(UINT channel, MIDICHANNELACTIVITY* activity) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    // channel is unsigned, so this one upper bound rejects every number outside 0 to 15.
    if (activity == nullptr || channel > 15) return MMSYSERR_INVALPARAM;
    const vellato::midi::ChannelActivity a = vellato::midi::channelActivity(static_cast<uint8_t>(channel));
    *activity = MIDICHANNELACTIVITY{a.velocity, a.noteOnTime, a.program};
    return MMSYSERR_NOERROR;
  });
}

int midiCaptureFileError(void) {
  return vellato::base::guarded(0, [] {
    const vellato::midi::CaptureDevice* capture = MidiDeviceList::instance().capture();
    return capture != nullptr ? capture->fileError() : 0;
  });
}

UINT midiSynthUseSoundFont(LPCSTR path) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    vellato::midi::SynthDevice& synth = MidiDeviceList::instance().synth();
    // The choice is refused while a handle has the synthesizer open. A null path becomes empty,
    // which brings back the default that soundFontToLoad picks.
    if (MidiHandleTable::instance().isOpen(&synth)) return MMSYSERR_ALLOCATED;
    synth.setSoundFont(path != nullptr ? path : "");
    return MMSYSERR_NOERROR;
  });
}

void midiJackConnect(LPCSTR ports) {
  vellato::base::guarded([&] { vellato::midi::setJackConnectList(ports != nullptr ? ports : ""); });
}

BOOL midiOutDeviceLost(void) {
  return vellato::base::guarded(BOOL{0},
                                [] { return static_cast<BOOL>(MidiHandleTable::instance().anyLost() ? 1 : 0); });
}

DWORD midiOutDroppedMessages(void) {
  return vellato::base::guarded(DWORD{0}, [] { return MidiHandleTable::instance().droppedMessages(); });
}

UINT midiSynthGetState(SYNTHSTATE* state) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    if (state == nullptr) return MMSYSERR_INVALPARAM;
    // State, error, open flag and path all come from one status() snapshot.
    const vellato::midi::SynthDevice::Status now = MidiDeviceList::instance().synth().status();
    state->wState = now.state;
    state->wError = now.error;
    state->fOpen = now.open ? TRUE : FALSE;
    vellato::base::copyText(state->szSoundFont, SYNTH_PATHLEN, std::string_view(now.soundFont));
    return MMSYSERR_NOERROR;
  });
}

UINT midiSynthLoadSoundFont(LPCSTR path) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    // A null path becomes empty, so the default is loaded. Only the form check fails here; the
    // load itself runs on the synthesizer's loader thread.
    return MidiDeviceList::instance().synth().loadSoundFont(path != nullptr ? path : "");
  });
}

UINT midiSynthNotify(HWND window, UINT message) {
  return vellato::base::guarded(MMSYSERR_NOMEM, [&]() -> UINT {
    MidiDeviceList::instance().synth().notifyChanges(window, message);
    return MMSYSERR_NOERROR;
  });
}

}  // extern "C"
