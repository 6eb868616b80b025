// The panel's command handler and the enabling of its buttons.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/dialogs/track_dialog.h"
#include "app/panel/config_dialog.h"
#include "app/panel/control_panel.h"
#include "app/panel/device_status.h"
#include "app/panel/output_device.h"
#include "app/panel/panel_commands.h"
#include "app/panel/panel_settings.h"
#include "app/panel/play_modes.h"
#include "app/panel/render_command.h"
#include "app/panel/soundfont_command.h"
#include "app/panel/synth_status.h"
#include "app/playlist/file_choosers.h"
#include "app/playlist/loaded_song.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "app/resources/resources.h"
#include "app/windows/route_message.h"
#include "platform/base/text.h"
#include "platform/files/path_text.h"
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
    {kOpenButton, true, true, true},   {kCloseButton, true, false, true}, {kConfigureButton, true, false, true},
    {kSaveButton, false, false, true}, {kPlayButton, false, true, true},  {kSkipButton, false, true, true},
    {kStopButton, false, true, true},  {kPositionBar, false, true, true}, {kTransposeSpin, false, true, true},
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

// Ends play or pause: the step that Stop, Skip and the end of a song share.
void EndSong() {
  app.songPlaying = 0;
  if (_TestPlay() != 0) {
    _TermPlay();
    _CloseMidi();
  } else if (_IsPaused() != 0) {
    _TermPlay();
  }
}

// Close empties the play list; with no entries and nothing loaded the button is Exit.
void CloseCommand() {
  if (_TestPlay() != 0) return;
  // Entries whose songs could not be read still make a play list the user
  // would lose: Close empties it rather than ending the program.
  if (app.loadedChunks == 0 && app.playListCount == 0) {
    EndProgram();
    return;
  }
  _CloseMid();
  app.loadedChunks = 0;
  LoadedSongChanged();
  SetWindowText(app.hPanel, kNoFileCaption);
  SetWindowText(app.hRunningWnd, kNoFileCaption);
  ClearPlayList();
  app.playWhenReady = 0;
  app.currentEntry = -1;
  app.settingsEntry = -1;  // nothing is saved back into an entry that is gone
  SetDlgItemText(app.hPanel, kStopButton, "&Stop");
  SetDlgItemText(app.hPanel, kCloseButton, "&Exit");
  SetDlgItemText(app.hPanel, kOpenButton, "&Open");
  if (_IsPaused() != 0) _TermPlay();
  Rewind();
}

void OpenCommand() {
  std::snprintf(app.fileNameBuffer, sizeof app.fileNameBuffer, "*.mid");
  const bool wasEmpty = app.playListCount == 0;
  if (ChooseMidiFiles(app.fileNameBuffer, app.hPanel) != 1) return;
  FilesOpened(wasEmpty);
}

// With one entry, its file name with ".vlq" for its extension; else a pattern.
std::string ProposedSequenceName() {
  if (app.playListCount != 1) return "*.vlq";
  return vellato::files::stemOf(EntryPath(0)) + ".vlq";
}

void SaveCommand() {
  char file[PATH_MAX];
  vellato::base::copyText(file, sizeof file, ProposedSequenceName());
  if (ChooseSequenceFile(file, app.hPanel) != 1) return;
  const std::string path = file;
  int error = 0;
  if (WriteSequenceFile(path.c_str(), &error) != 0) return;
  const std::string text = path + "\nThe play list was not saved: " + std::strerror(error) + ".";
  MessageBox(app.hPanel, text.c_str(), "Vellato", MB_OK | MB_ICONEXCLAMATION);
}

// While a song plays the choice waits for the next song; otherwise it loads at once.
void PlayListChoice(WORD code) {
  if (code != CBN_SELENDOK) return;
  const int16_t before = app.currentEntry;
  app.currentEntry = ChosenPlayListEntry();
  if (app.currentEntry == before) return;
  if (_TestPlay() != 0) {
    --app.currentEntry;
    app.choiceWaits = 1;
  } else {
    SelectPlayListEntry(app.currentEntry);
  }
}

// lParam 0: the Play that Skip posts while the list plays on; otherwise the button.
void PlayCommand(WORD code, LPARAM lParam) {
  if (code != 0 || app.playListCount < 1) return;
  // Play is grey meanwhile; a Play from outside waits for the synthesizer.
  if (_TestPlay() == 0 && _IsPaused() == 0 && PlayWhenReady()) return;
  if (_TestPlay() != 0) {
    _StopPlay();
    _CloseMidi();  // the device is free while paused
    app.songPlaying = 0;
    SetDlgItemText(app.hPanel, kPlayButton, "&Resume");
    return;
  }
  _CloseMidi();
  OpenOutput(app.outputDevice);
  ShowDeviceTrouble();
  if (_IsPaused() != 0) {
    _ResumePlay();
  } else {
    for (int16_t channel = 0; channel < 16; ++channel) _SetChanVolume(channel, 100);
    const int16_t measure = _GetCurrMeasure();
    EntryStarted(app.settingsEntry);
    _Play(measure == 0 ? 0 : _MeasureToTicks(measure));
  }
  if (_TestPlay() != 0) {
    app.songPlaying = 1;
    SetDlgItemText(app.hPanel, kPlayButton, "&Pause");
    return;
  }
  NothingPlays(lParam == 0);
}

void StopCommand(LPARAM lParam) {
  if (lParam == 0) {                   // the library's end of the song: the automatic step
    if (app.songPlaying == 0) return;  // the panel already left that song
    app.songPlaying = 0;
    PostMessage(app.hPanel, WM_COMMAND, kSkipButton, 0);
    return;
  }
  app.playWhenReady = 0;  // a Play waiting for the synthesizer is called off too
  EndSong();
  Rewind();
}

// Runs what is queued, so that the next song's Play comes after it. A quit
// request met here is left for the loop.
void DrainQueue() {
  MSG msg{};
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int16_t>(msg.wParam));
      return;
    }
    RouteMessage(&msg);
  }
}

void PlayAfterQueue(bool play) {
  DrainQueue();
  if (play && app.hPanel != 0) PostMessage(app.hPanel, WM_COMMAND, kPlayButton, 0);
}

// lParam 0: the step after the end of a song, which always plays the next
// entry and stops after the last (unless the list repeats); otherwise the button.
void SkipCommand(LPARAM lParam) {
  const bool automatic = lParam == 0;
  const bool playNext = automatic || _TestPlay() != 0;
  EndSong();
  Rewind();
  // The song that ended plays again, unless another entry was chosen meanwhile.
  const bool again = app.repeatSong != 0 || (app.repeatList != 0 && app.playListCount == 1);
  if (automatic && again && app.choiceWaits == 0) {
    PlayAfterQueue(true);
    return;
  }
  if (app.playListCount <= 1) return;
  const int16_t next = NextEntry();
  if (next < 0 || SelectPlayListEntry(next) == 0) {
    app.currentEntry = -1;
    SelectPlayListEntry(FirstEntry());
    if (automatic && app.repeatList == 0) return;
  }
  PlayAfterQueue(playNext);
}

void ToggleDebugLines() {
  _SetDebugFlag(IsDlgButtonChecked(app.hPanel, kDebugBox) == BST_CHECKED ? 0 : 1);
  CheckDlgButton(app.hPanel, kDebugBox, _GetDebugFlag() != 0 ? BST_CHECKED : BST_UNCHECKED);
}

bool ChangesTransport(WORD id) {
  return id == kPlayButton || id == kStopButton || id == kOpenButton || id == kSkipButton || id == kCloseButton;
}

}  // namespace

bool PreviousCommand() {
  if (app.playListCount < 1 || app.settingsEntry < 0) return false;
  const bool playing = _TestPlay() != 0;
  const int16_t previous = PreviousEntry();
  app.choiceWaits = 0;  // a choice made during play gives way to the one asked now
  EndSong();
  Rewind();
  if (previous >= 0) SelectPlayListEntry(previous);
  PlayAfterQueue(playing);
  return true;
}

void NothingPlays(bool listPlays) {
  EndSong();
  _CloseMidi();
  Rewind();
  // An end notice the library may have posted for it is no longer taken;
  // a list that plays goes on to its next entry itself.
  if (listPlays && app.hPanel != 0) PostMessage(app.hPanel, WM_COMMAND, kSkipButton, 0);
}

void FilesOpened(bool wasEmpty) {
  if (app.playListCount <= 0) return;
  if (wasEmpty) {
    // A sequence file read meanwhile has loaded its first entry already.
    if (app.settingsEntry < 0) SelectPlayListEntry(0);
    SetDlgItemText(app.hPanel, kOpenButton, "A&dd");
  }
  SetFocus(GetDlgItem(app.hPanel, kPlayButton));
}

void UpdateTransportButtons() {
  if (app.hPanel == 0) return;
  const bool playing = _TestPlay() != 0;
  for (const TransportRule& rule : kTransportRules) {
    SetControlEnabled(rule.id, app.playListCount == 0 ? rule.empty : playing ? rule.playing : rule.stopped);
  }
  if (!playing && app.playListCount > 0 && OutputLoading()) SetControlEnabled(kPlayButton, false);
  EnableRenderCommand();
  EnableSoundFontCommand();
}

BOOL PanelCommand(WORD id, LPARAM lParam) {
  const WORD code = HIWORD(static_cast<DWORD>(lParam));
  switch (id) {
    case kOpenButton:
      OpenCommand();
      break;
    case kCloseButton:
      CloseCommand();
      break;
    case kSaveButton:
      SaveCommand();
      break;
    case kPlayList:
      PlayListChoice(code);
      break;
    case kPlayButton:
      PlayCommand(code, lParam);
      break;
    case kStopButton:
      StopCommand(lParam);
      break;
    case kSkipButton:
      SkipCommand(lParam);
      break;
    case kTracksButton:
      ShowTrackDialog();
      break;
    case kConfigureButton:
      if (_TestPlay() == 0) {
        DialogBox(app.hInstance, MAKEINTRESOURCE(kConfigTemplate), app.hPanel, ConfigDlgProc);
        UpdateTransportButtons();  // Play waits while a device chosen loads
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
