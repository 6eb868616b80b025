// The panel's command handler and the enabling of its buttons.
#include <cstdint>

#include "app/app.h"
#include "app/panel/panel.h"
#include "app/resources/resources.h"
#include "platform/help/help.h"
#include "platform/ui/dialog.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"

namespace {

// Which controls each transport state enables; the others are disabled.
struct TransportRule {
  int16_t id;
  bool empty;    // no play-list entries
  bool playing;  // entries, a song plays
  bool stopped;  // entries, nothing plays
};
constexpr TransportRule kTransportRules[] = {
    {kOpenButton, true, true, true},      {kCloseButton, true, false, true},  {kConfigureButton, true, false, true},
    {kSaveButton, false, false, true},    {kPlayButton, false, true, true},   {kSkipButton, false, true, true},
    {kStopButton, false, true, true},     {kPositionBar, false, true, true},  {kTransposeSpin, false, true, true},
};

// The style bit, the input state and the look change together, at once.
void SetControlEnabled(int16_t id, bool enabled) {
  const HWND control = GetDlgItem(app.hPanel, id);
  const DWORD style = GetWindowLong(control, GWL_STYLE);
  SetWindowLong(control, GWL_STYLE, enabled ? style & ~static_cast<DWORD>(WS_DISABLED) : style | WS_DISABLED);
  EnableWindow(control, enabled ? TRUE : FALSE);
  RedrawWindow(control, nullptr, 0, RDW_UPDATENOW | RDW_INVALIDATE);
}

// Back to measure 0 with the Play caption.
void Rewind() {
  SetDlgItemText(app.hPanel, kPlayButton, "&Play");
  _SetCurrMeasure(0);
  SetDlgItemInt(app.hPanel, kCurrentMeasure, 0, FALSE);
  SetScrollPos(GetDlgItem(app.hPanel, kPositionBar), SB_CTL, _GetCurrMeasure(), TRUE);
}

// Close empties the play list; with nothing loaded the button is Exit.
void CloseCommand() {
  if (_TestPlay() != 0) return;
  if (app.loadedChunks == 0) {
    EndProgram();
    return;
  }
  _CloseMid();
  app.loadedChunks = 0;
  SetWindowText(app.hPanel, kNoFileCaption);
  SetWindowText(app.hRunningWnd, kNoFileCaption);
  SendDlgItemMessage(app.hPanel, kPlayList, CB_RESETCONTENT, 0, 0);
  app.playListCount = 0;
  app.currentEntry = -1;
  app.settingsEntry = -1;  // nothing is saved back into an entry that is gone
  SetDlgItemText(app.hPanel, kStopButton, "&Stop");
  SetDlgItemText(app.hPanel, kCloseButton, "&Exit");
  SetDlgItemText(app.hPanel, kOpenButton, "&Open");
  if (_IsPaused() != 0) _TermPlay();
  Rewind();
}

void ToggleDebugLines() {
  _SetDebugFlag(IsDlgButtonChecked(app.hPanel, kDebugBox) == BST_CHECKED ? 0 : 1);
  CheckDlgButton(app.hPanel, kDebugBox, _GetDebugFlag() != 0 ? BST_CHECKED : BST_UNCHECKED);
}

bool ChangesTransport(WORD id) {
  return id == kPlayButton || id == kStopButton || id == kOpenButton || id == kSkipButton || id == kCloseButton;
}

}  // namespace

void UpdateTransportButtons() {
  if (app.hPanel == 0) return;
  const bool playing = _TestPlay() != 0;
  for (const TransportRule& rule : kTransportRules) {
    SetControlEnabled(rule.id, app.playListCount == 0 ? rule.empty : playing ? rule.playing : rule.stopped);
  }
}

BOOL PanelCommand(WORD id, LPARAM lParam) {
  const WORD code = HIWORD(static_cast<DWORD>(lParam));
  switch (id) {
    case kCloseButton:
      CloseCommand();
      break;
    case kConfigureButton:
      if (_TestPlay() == 0) {
        DialogBox(app.hInstance, MAKEINTRESOURCE(kConfigTemplate), app.hPanel, ConfigDlgProc);
      }
      break;
    case kHelpButton:
      WinHelp(app.hPanel, kHelpFile, HELP_KEY, reinterpret_cast<uintptr_t>("contents"));
      break;
    case kDebugBox:
      ToggleDebugLines();
      break;
    case kTimeSigNumerator:  // the library's time-signature notice
      SetDlgItemInt(app.hPanel, kTimeSigNumerator, TONEKIT_NOTICE_BEATS(static_cast<DWORD>(lParam)), FALSE);
      SetDlgItemInt(app.hPanel, kTimeSigDenominator, TONEKIT_NOTICE_DENOMINATOR(static_cast<DWORD>(lParam)), FALSE);
      break;
    case kNormalPreset:
    case kSoftPreset:
    case kMutePreset:
    case kPresetButton:
      PresetCommand(static_cast<int16_t>(id));
      break;
    default:
      return FALSE;
  }
  if (code == 0 && ChangesTransport(id)) UpdateTransportButtons();
  return TRUE;
}
