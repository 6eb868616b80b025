// The control panel window: creation, the position that follows the library,
// its place on the screen, minimizing to the program's icon, and closing.
#include <initializer_list>
#include <tuple>

#include "app/app.h"
#include "app/dialogs/track_dialog.h"
#include "app/panel/config_dialog.h"
#include "app/panel/control_panel.h"
#include "app/panel/device_status.h"
#include "app/panel/given_files.h"
#include "app/panel/loop_command.h"
#include "app/panel/media_controls.h"
#include "app/panel/panel_commands.h"
#include "app/panel/panel_settings.h"
#include "app/panel/play_modes.h"
#include "app/panel/render_command.h"
#include "app/panel/soundfont_command.h"
#include "app/panel/synth_status.h"
#include "app/playlist/play_list.h"
#include "app/playlist/song_views.h"
#include "app/records/channel_mutes.h"
#include "app/resources/resources.h"
#include "app/views/channels_window.h"
#include "app/views/lyrics_window.h"
#include "app/windows/window_places.h"
#include "platform/help/help.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/painting.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/window.h"

namespace {

// Kept for the life of the process once loaded.
HICON panelIcon = 0;
// What runs when a modal dialog has let the panel go (WhenPanelFree).
void (*panelFreed)() = nullptr;

// An entry's settings were applied: the panel shows them.
void ShowAppliedSettings() {
  // Applying an entry's settings resets the volume presets to Normal.
  SetDlgItemInt(app.hPanel, kTempoField, static_cast<UINT>(_GetTempo()), FALSE);
  SetDlgItemInt(app.hPanel, kTempoPercentField, static_cast<UINT>(_GetTempoPercent()), FALSE);
  SetDlgItemInt(app.hPanel, kTransposeText, static_cast<UINT>(_GetTranspose()), TRUE);
  CheckDlgButton(app.hPanel, kNormalPreset, BST_CHECKED);
  CheckDlgButton(app.hPanel, kSoftPreset, BST_UNCHECKED);
  CheckDlgButton(app.hPanel, kMutePreset, BST_UNCHECKED);
  SetPanelVolume(app.panelVolume);
  ShowVolumeModeStatus();
  ShowChannelModeStatus();
  ApplyChannelMode();
}

// An entry was loaded: the track dialog and the render item follow it.
void ShowLoadedEntry() {
  RefreshTrackDialog(-1);
  EnableRenderCommand();
}

// A song was loaded or closed: the desktop's player controls and the views
// read it afresh.
void ShowSongChange() {
  PlayerSongLoaded();
  ViewsSongLoaded();
}

void Initialize(HWND panel) {
  // Hands the play list the panel's display routines; ResetSongDisplay is wrapped in a lambda so
  // its BOOL result is dropped.
  ShowSongsIn({[] { ResetSongDisplay(); }, ClearSongDisplay, ShowAppliedSettings, ShowLoadedEntry, ShowSongChange,
               ShowLoopCheck, PlayOrderCleared});
  const int16_t tempo = _GetTempo();
  SetDlgItemInt(panel, kTempoField, static_cast<UINT>(tempo), FALSE);
  app.tempoSpinValue = tempo;
  CheckDlgButton(panel, kDebugBox, _GetDebugFlag() != 0 ? BST_CHECKED : BST_UNCHECKED);
  // hPanel is set during WM_INITDIALOG, before CreateDialog returns, because the status routines
  // below write to app.hPanel.
  app.hPanel = panel;
  RestorePlace(panel, "ControlLeft", "ControlTop");
  // With no song the Close button reads Exit.
  if (app.loadedChunks == 0) SetDlgItemText(panel, kCloseButton, "&Exit");
  SetDlgItemInt(panel, kTempoPercentField, static_cast<UINT>(_GetTempoPercent()), FALSE);
  SetDlgItemInt(panel, kTransposeText, static_cast<UINT>(_GetTranspose()), TRUE);
  CheckDlgButton(panel, kNormalPreset, BST_CHECKED);
  ShowVolumeModeStatus();
  LoadVolumePresets();
  WatchSynth(panel);
  SetDeviceStatus("MIDI_MAPPER");
  ShowChannelModeStatus();
  // The panel always starts with an empty play list and no current entry.
  app.playListCount = 0;
  app.currentEntry = -1;
  // The program's commands join the system menu; their ids are handled under WM_SYSCOMMAND.
  const HMENU menu = GetSystemMenu(panel, FALSE);
  AppendMenu(menu, MF_STRING, kRenderCommand, kRenderItemText);
  AppendMenu(menu, MF_STRING, kSoundFontCommand, kSoundFontItemText);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendPlayModeItems(menu);
  AppendMenu(menu, MF_STRING, kLoopCommand, kLoopItemText);
  ShowLoopCheck(false);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, kLyricsCommand, kLyricsItemText);
  AppendMenu(menu, MF_STRING, kChannelsCommand, kChannelsItemText);
  AcceptDroppedFiles(panel);
  UpdateTransportButtons();
  SetFocus(GetDlgItem(panel, kOpenButton));
}

// The library's position notice: the display moves only when the measure does.
void FollowPosition(HWND panel, LPARAM tick) {
  // The measure is computed first; while the library reports no play the notice changes nothing.
  const int16_t measure = _TicksToMeasure(tick);
  if (_TestPlay() == 0) return;
  ShowDeviceTrouble();
  // Notices within one measure redraw nothing: ticks still in measure 12 leave field, bar and
  // library measure alone.
  if (measure != _GetCurrMeasure()) {
    SetDlgItemInt(panel, kCurrentMeasure, static_cast<UINT>(measure), TRUE);
    SetScrollPos(GetDlgItem(panel, kPositionBar), SB_CTL, measure, TRUE);
    _SetCurrMeasure(measure);
  }
  // An empty message is posted so the panel's loop runs again; WM_NULL is why the dispatcher
  // requires msg != 0.
  if (_DisplayMessage() != 0) PostMessage(panel, WM_NULL, 0, 0);
}

// Returns whether the panel is iconic.
BOOL MovedOrSized(HWND panel) {
  // A restored or moved panel saves its place; an iconic one is repainted.
  if (!IsIconic(panel)) {
    SavePlace(panel, "ControlLeft", "ControlTop");
    return FALSE;
  }
  // Children are validated first, then only the panel itself is invalidated, erased and painted at
  // once, so PaintIcon draws the icon.
  RedrawWindow(panel, nullptr, 0, RDW_ALLCHILDREN | RDW_NOINTERNALPAINT | RDW_VALIDATE);
  RedrawWindow(panel, nullptr, 0, RDW_UPDATENOW | RDW_NOCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  return TRUE;
}

BOOL PaintIcon(HWND panel) {
  if (!IsIconic(panel)) return FALSE;
  // The icon is loaded on the first iconic paint and kept from then on.
  if (panelIcon == 0) panelIcon = LoadIcon(app.hInstance, MAKEINTRESOURCE(kProgramIcon));
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(panel, &paint);
  // MM_TEXT makes 0,0 the top-left pixel for the icon; the old mapping mode is restored
  // afterwards.
  const int16_t oldMode = SetMapMode(dc, MM_TEXT);
  DefWindowProc(panel, WM_ICONERASEBKGND, dc, 0);
  DrawIcon(dc, 0, 0, panelIcon);
  SetMapMode(dc, oldMode);
  ValidateRect(panel, nullptr);
  EndPaint(panel, &paint);
  return TRUE;
}

// The running window becomes the program's icon; the dialogs go out of sight.
BOOL Minimize() {
  // Returning TRUE marks SC_MINIMIZE handled: the running window is minimized instead and every
  // existing dialog hidden.
  ShowWindow(app.hRunningWnd, SW_MINIMIZE);
  for (const HWND dialog : {app.hPanel, app.hTrackDlg, app.hVoiceDlg, app.hLyricsWnd, app.hChannelsWnd}) {
    if (dialog != 0) ShowWindow(dialog, SW_HIDE);
  }
  return TRUE;
}

}  // namespace

// Only one callback is held; a later call replaces it, and nullptr runs nothing.
void WhenPanelFree(void (*freed)()) { panelFreed = freed; }

BOOL ShowControlPanel() {
  // An existing panel is restored; otherwise it is created without an owner, and a failure leaves
  // hPanel 0.
  if (app.hPanel != 0) {
    ShowWindow(app.hPanel, SW_RESTORE);
  } else {
    app.hPanel = CreateDialog(app.hInstance, MAKEINTRESOURCE(kPanelTemplate), 0, MIDICONTROLDLGPROC);
  }
  if (app.hPanel == 0) return FALSE;
  // The library is told, on every show, which window gets its notices.
  _SetControlWnd(app.hPanel);
  return TRUE;
}

namespace {

void ShowSongLength(int16_t length, int16_t current) {
  // songLength is the position bar's maximum: a song of 64 measures gives the range 0..64.
  app.songLength = length;
  SetDlgItemInt(app.hPanel, kSongLength, static_cast<UINT>(app.songLength), TRUE);
  SetDlgItemInt(app.hPanel, kCurrentMeasure, static_cast<UINT>(current), TRUE);
  const HWND bar = GetDlgItem(app.hPanel, kPositionBar);
  // The range is set without redrawing; SetScrollPos then redraws once with the new position.
  SetScrollRange(bar, SB_CTL, 0, app.songLength, FALSE);
  SetScrollPos(bar, SB_CTL, current, TRUE);
}

}  // namespace

BOOL ResetSongDisplay() {
  if (app.hPanel == 0) return FALSE;
  // The track dialog goes back to no track, then shows the overview for the new song.
  if (app.hTrackDlg != 0) SetDlgItemInt(app.hTrackDlg, kTrackNumberField, 0, FALSE);
  app.currentChunk = 0;
  ShowSongLength(_GetNumMeasures(), _GetCurrMeasure());
  RefreshTrackDialog(-1);
  return TRUE;
}

void ClearSongDisplay() {
  // With no panel nothing is shown; otherwise length and position both read 0.
  if (app.hPanel != 0) ShowSongLength(0, 0);
}

void EndProgram() {
  // Places are saved before any window is destroyed, while the windows still exist.
  for (const auto& [window, left, top] :
       {std::tuple{app.hPanel, "ControlLeft", "ControlTop"}, std::tuple{app.hTrackDlg, "ChunkLeft", "ChunkTop"},
        std::tuple{app.hVoiceDlg, "InstrumentLeft", "InstrumentTop"}}) {
    if (window != 0) SavePlace(window, left, top);
  }
  WinHelp(app.hPanel, kHelpFile, HELP_QUIT, 0);
  // The views and the track and voice dialogs go before the panel; each handle is zeroed, even one
  // that was already 0.
  for (HWND* dialog : {&app.hLyricsWnd, &app.hChannelsWnd, &app.hVoiceDlg, &app.hTrackDlg, &app.hPanel}) {
    if (*dialog != 0) DestroyWindow(*dialog);
    *dialog = 0;
  }
  // The running window closes last and quits with app.exitCode.
  PostMessage(app.hRunningWnd, WM_CLOSE, 0, 0);
}

BOOL MIDICONTROLDLGPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The registered ids are tested first and only when non-zero: with midiTimerMsg 0, the WM_NULL
  // posted by FollowPosition would otherwise be taken as a position notice.
  if (msg == app.midiTimerMsg && msg != 0) {
    FollowPosition(hwnd, lParam);
    return FALSE;
  }
  if (msg == app.synthNoticeMsg && msg != 0) {
    SynthNotice();
    return FALSE;
  }
  switch (msg) {
    case WM_INITDIALOG:
      Initialize(hwnd);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      return PanelCommand(static_cast<WORD>(wParam), lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The thumb position comes in the low word of lParam and the control's handle in the high
      // word, turned into its id.
      PanelScroll(static_cast<WORD>(wParam), static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                  GetDlgCtrlID(HIWORD(static_cast<DWORD>(lParam))));
      return FALSE;
    case WM_MOVE:
    case WM_SIZE:
      return MovedOrSized(hwnd);
    case WM_PAINT:
      return PaintIcon(hwnd);
    case WM_ERASEBKGND:
      // The background is left to PaintIcon only while the panel is iconic.
      return IsIconic(hwnd);
    case WM_SYSCOMMAND:
      if (wParam == kRenderCommand) {
        RenderCommand();
        return TRUE;
      }
      if (wParam == kSoundFontCommand) {
        SoundFontCommand();
        return TRUE;
      }
      if (PlayModeCommand(wParam)) return TRUE;
      if (wParam == kLoopCommand) {
        LoopCommand();
        return TRUE;
      }
      if (wParam == kLyricsCommand) return ShowLyricsWindow();
      if (wParam == kChannelsCommand) return ShowChannelsWindow();
      // The low four bits of a system command are masked off before comparing with SC_MINIMIZE.
      return (wParam & 0xFFF0) == SC_MINIMIZE ? Minimize() : FALSE;
    case WM_CLOSE:
      // Play stops, a loaded song is closed and the list cleared before the windows go.
      _TermPlay();
      if (app.loadedChunks != 0) _CloseMid();
      ClearPlayList();
      EndProgram();
      return FALSE;
    case WM_DROPFILES:
      return DropFiles(wParam);
    case WM_ENTERIDLE:  // a modal dialog runs its own loop: the desktop and the views still hear of changes
      PublishPlayerState();
      FollowSongInViews();
      return FALSE;
    case WM_ENABLE:  // a modal dialog ended: what waited meanwhile comes in
      // A non-zero wParam means the panel was enabled again, i.e. the modal dialog has ended.
      if (wParam != 0 && panelFreed != nullptr) panelFreed();
      return FALSE;
    case WM_DESTROY:
      // The library stops sending its notices to a panel being destroyed.
      _SetControlWnd(0);
      StopWatchingSynth();
      return FALSE;
    default:
      return FALSE;
  }
}
