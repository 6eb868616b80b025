// The built-in synthesizer as the panel shows it. Its SoundFont loads on a
// thread of its own, so the panel is up at once: status 150 says what loads
// (or why the synthesizer cannot sound) instead of the device's name, Play
// stays grey while the output it would play on is loading, and a Play asked
// for meanwhile (--play, another copy) waits and plays once it is ready. The
// loading thread's notice brings all of it up to date.
#include <string>

#include "app/app.h"
#include "app/panel/panel_commands.h"
#include "app/panel/soundfont_command.h"
#include "app/panel/synth_status.h"
#include "app/resources/resources.h"
#include "platform/base/text.h"
#include "platform/files/path_text.h"
#include "platform/midi/midiout.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kSynthNoticeName = "vellato_synth_state";

}  // namespace

SYNTHSTATE SynthStateNow() {
  SYNTHSTATE now{};
  midiSynthGetState(&now);
  return now;
}

std::string SoundFontFileName(const char* path) { return vellato::files::nameOf(path); }

bool OutputLoading() {
  const SYNTHSTATE now = SynthStateNow();
  return now.wState == SYNTH_LOADING && now.fOpen != FALSE;
}

void WatchSynth(HWND panel) {
  app.synthNoticeMsg = static_cast<uint16_t>(RegisterWindowMessage(kSynthNoticeName));
  midiSynthNotify(panel, app.synthNoticeMsg);
}

void StopWatchingSynth() { midiSynthNotify(0, 0); }

void SetDeviceStatus(const char* name) {
  vellato::base::copyText(app.deviceStatus, sizeof app.deviceStatus, name);
  ShowDeviceStatus();
}

void ShowDeviceStatus() {
  if (app.hPanel == 0) return;
  const SYNTHSTATE now = SynthStateNow();
  const bool concernsUser = now.fOpen != FALSE || app.soundFontChoice[0] != '\0';
  std::string text = app.deviceStatus;
  if (now.wState == SYNTH_LOADING && concernsUser) {
    text = "Loading " + SoundFontFileName(now.szSoundFont);
  } else if (now.wState == SYNTH_FAILED && now.fOpen != FALSE) {
    text = now.wError == MMSYSERR_NODRIVER ? "No audio output" : "No SoundFont";
  }
  SetDlgItemText(app.hPanel, kDeviceStatus, text.c_str());
}

bool PlayWhenReady() {
  if (!OutputLoading()) return false;
  app.playWhenReady = 1;
  return true;
}

void SynthNotice() {
  FinishSoundFontChoice();
  ShowDeviceStatus();
  UpdateTransportButtons();
  if (app.playWhenReady == 0 || OutputLoading()) return;
  app.playWhenReady = 0;
  if (_TestPlay() == 0 && app.playListCount > 0) PostMessage(app.hPanel, WM_COMMAND, kPlayButton, 0);
}
