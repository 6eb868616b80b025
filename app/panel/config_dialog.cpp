// The configuration dialog: output device, channel mode and volume mode,
// applied only by OK. The channel mode works through channel mutes.
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/panel/config_dialog.h"
#include "app/panel/output_device.h"
#include "app/panel/panel_settings.h"
#include "app/panel/synth_status.h"
#include "app/records/channel_mutes.h"
#include "app/resources/resources.h"
#include "platform/files/profile.h"
#include "platform/midi/midiout.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

// Device names longer than 63 characters do not fit and are not shown on the label.
constexpr int kNameBuffer = 64;

// "SoundFont: FluidR3_GM.sf2", with what keeps it from sounding, if anything.
void ShowSoundFont(HWND dialog) {
  const SYNTHSTATE now = SynthStateNow();
  std::string line = "SoundFont: ";
  line += now.szSoundFont[0] != '\0' ? SoundFontFileName(now.szSoundFont) : std::string("none");
  if (now.wState == SYNTH_LOADING) line += " (loading)";
  // A failure with no MIDI driver is reported as no audio output; any other failure as not usable.
  if (now.wState == SYNTH_FAILED) line += now.wError == MMSYSERR_NODRIVER ? " (no audio output)" : " (not usable)";
  SetDlgItemText(dialog, kSoundFontLine, line.c_str());
}

void Open(HWND dialog) {
  // List index 0 is MIDI_MAPPER and device d sits at index d + 1, e.g. device 2 at index 3.
  const int16_t devices = _GetNumberMidiOut();
  SetDlgItemText(dialog, kDeviceLabel, "MIDI_MAPPER");
  SendDlgItemMessage(dialog, kDeviceList, LB_ADDSTRING, 0, PointerParam("MIDI_MAPPER"));
  for (int16_t device = 0; device < devices; ++device) {
    char name[kNameBuffer] = "";
    _GetMidiOutDevCaps(device, name);
    SendDlgItemMessage(dialog, kDeviceList, LB_ADDSTRING, 0, PointerParam(name));
  }
  // The library's volume flag is reduced to 0 or 1 so it can serve directly as the checkbox state.
  app.pendingAbsVolume = _GetAbsVolume() != 0 ? 1 : 0;
  CheckDlgButton(dialog, kAbsVolumeBox, app.pendingAbsVolume);
  app.pendingMode = static_cast<uint16_t>(_GetConfigMode());
  // The mode values are the radio buttons' ids, so the mode itself names the button to check.
  CheckRadioButton(dialog, kBaseMode, kAllChannelsMode, static_cast<int16_t>(app.pendingMode));
  ShowSoundFont(dialog);
  SetFocus(GetDlgItem(dialog, kDeviceList));
}

// The label shows the list's selected entry.
void ShowChosenDevice(HWND dialog) {
  const auto index = static_cast<WPARAM>(SendDlgItemMessage(dialog, kDeviceList, LB_GETCURSEL, 0, 0));
  char name[kNameBuffer];
  // A name too long for the buffer, or the LB_ERR of no selection, leaves the label as it was.
  if (SendDlgItemMessage(dialog, kDeviceList, LB_GETTEXTLEN, index, 0) >= kNameBuffer) return;
  if (SendDlgItemMessage(dialog, kDeviceList, LB_GETTEXT, index, PointerParam(name)) == LB_ERR) return;
  SetDlgItemText(dialog, kDeviceLabel, name);
}

void Apply(HWND dialog) {
  char label[kNameBuffer] = "";
  // The label is read first: it names the device for the profile and the status line.
  GetDlgItemText(dialog, kDeviceLabel, label, kNameBuffer);
  // List index 0 becomes -1, the mapper, and index 3 becomes device 2; the output is reopened only
  // when an entry is selected.
  const auto chosen = static_cast<int16_t>(SendDlgItemMessage(dialog, kDeviceList, LB_GETCURSEL, 0, 0));
  app.outputDevice = chosen;
  if (chosen >= 0) {
    app.outputDevice = static_cast<int16_t>(chosen - 1);
    _CloseMidi();
    OpenOutput(app.outputDevice);
  }
  // A device is remembered by name for the mapper of the next start: port
  // numbers change from one start of the system to the next. MIDI_MAPPER
  // chosen forgets it: the mapper's own choice again.
  if (chosen >= 1) WriteProfileString(MIDI_MAPPER_PROFILE_SECTION, MIDI_MAPPER_PROFILE_KEY, label);
  if (chosen == 0) WriteProfileString(MIDI_MAPPER_PROFILE_SECTION, MIDI_MAPPER_PROFILE_KEY, nullptr);
  SetDeviceStatus(label);
  // The channel mode is set first, then the channel mutes are rebuilt from it and the status
  // shown.
  _SetConfigMode(static_cast<int16_t>(app.pendingMode));
  ApplyChannelMode();
  ShowChannelModeStatus();
  _SetAbsVolume(static_cast<int16_t>(app.pendingAbsVolume));
  ShowVolumeModeStatus();
}

void Command(HWND dialog, WORD id, WORD code) {
  switch (id) {
    case kDeviceList:
      if (code == LBN_SELCHANGE) ShowChosenDevice(dialog);
      break;
    case kBaseMode:
    case kExtendedMode:
    case kAllChannelsMode:
      // Choices wait in pendingMode and pendingAbsVolume until OK; Cancel ends the dialog without
      // touching them.
      app.pendingMode = id;
      break;
    case kAbsVolumeBox:
      // The box is toggled here by hand: its state is read, inverted, stored and checked again.
      app.pendingAbsVolume = IsDlgButtonChecked(dialog, kAbsVolumeBox) == BST_CHECKED ? 0 : 1;
      CheckDlgButton(dialog, kAbsVolumeBox, app.pendingAbsVolume);
      break;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      break;
    case IDOK:
      Apply(dialog);
      EndDialog(dialog, IDOK);
      break;
    default:
      break;
  }
}

}  // namespace

BOOL ConfigDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // FALSE for every message leaves the rest to the default dialog handling.
  if (msg == WM_INITDIALOG) Open(dialog);
  if (msg == WM_COMMAND) Command(dialog, static_cast<WORD>(wParam), HIWORD(static_cast<DWORD>(lParam)));
  return FALSE;
}

// Any mode other than base and extended is shown as All Channels.
void ShowChannelModeStatus() {
  const int16_t mode = _GetConfigMode();
  SetDlgItemText(app.hPanel, kChannelModeStatus,
                 mode == kBaseMode       ? "Base Seqncr"
                 : mode == kExtendedMode ? "Extnd Seqncr"
                                         : "All Channels");
}
