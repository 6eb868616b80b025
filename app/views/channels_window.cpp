// The channels window: a row for each channel with the instrument sounding,
// a level meter from the note-on velocities that falls away, and a Mute and
// a Solo box. Mute and solo work through the library's channel mutes with
// the channel mode's own, so playback, the render and the track dialog all
// hear them. The output records each channel's activity only while the
// window is open, and the window looks at it on a timer of under 30 a second.
#include <array>
#include <cstdio>

#include "app/app.h"
#include "app/records/channel_mutes.h"
#include "app/records/instrument_name.h"
#include "app/records/song_records.h"
#include "app/resources/resources.h"
#include "app/views/channel_meter.h"
#include "app/views/channels_window.h"
#include "app/windows/panel_dialogs.h"
#include "app/windows/window_places.h"
#include "platform/midi/midiout.h"
#include "platform/timer/mmtimer.h"
#include "platform/ui/dialog.h"
#include "platform/ui/drawing.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"

namespace {

constexpr UINT kMeterTimer = 1;
constexpr UINT kMeterPeriodMs = 34;  // under 30 looks a second
constexpr int16_t kPercussion = 9;
constexpr int16_t kNotShown = -2;
constexpr COLORREF kMeterBackground = RGB(28, 32, 40);
constexpr COLORREF kLow = RGB(60, 200, 90);
constexpr COLORREF kHigh = RGB(230, 190, 40);
constexpr COLORREF kPeak = RGB(230, 70, 50);

// What each row shows now.
struct Row {
  int16_t level = 0;
  int16_t program = kNotShown;
};
std::array<Row, kChannelRows> rows;

int16_t RowOf(HWND control, int16_t first) { return static_cast<int16_t>(GetDlgCtrlID(control) - first); }

uint16_t Bit(int16_t channel) { return static_cast<uint16_t>(1u << channel); }

void PaintMeter(HWND meter) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(meter, &ps);
  if (dc == 0) return;
  RECT client{};
  GetClientRect(meter, &client);
  const HBRUSH background = CreateSolidBrush(kMeterBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  const int16_t row = RowOf(meter, kFirstChannelMeter);
  const int16_t level = row >= 0 && row < kChannelRows ? rows[static_cast<size_t>(row)].level : 0;
  if (level > 0) {
    const RECT bar{0, 0, static_cast<int16_t>(client.right * level / 127), client.bottom};
    const HBRUSH brush = CreateSolidBrush(level > 115 ? kPeak : level > 90 ? kHigh : kLow);
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
  }
  EndPaint(meter, &ps);
}

LRESULT LevelMeterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PaintMeter(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterMeterClass() {
  // Fails harmlessly once the class is registered.
  WNDCLASS wc{};
  wc.lpfnWndProc = LevelMeterProc;
  wc.hInstance = app.hInstance;
  wc.lpszClassName = kLevelMeterClass;
  RegisterClass(&wc);
}

// The programs the loaded song gives each channel it plays on, the last
// track's where several do; -1 where it gives none.
std::array<int16_t, kChannelRows> SongPrograms() {
  std::array<int16_t, kChannelRows> programs;
  programs.fill(-1);
  for (int16_t chunk = 1; chunk < app.loadedChunks; ++chunk) {
    const ChunkRecord* record = SongRecord(chunk);
    if (record == nullptr) continue;
    for (int16_t channel = 0; channel < kChannelRows; ++channel) {
      const ChannelSettings& s = record->channels[channel];
      if (s.used != 0 && s.voice >= 0) programs[static_cast<size_t>(OutputChannel(s, channel))] = s.voice;
    }
  }
  return programs;
}

void ShowInstrument(HWND dialog, int16_t row, int16_t program) {
  char name[kNameBuffer] = "";
  if (row == kPercussion) {
    std::snprintf(name, sizeof name, "Percussion");
  } else {
    InstrumentName(program, name);
  }
  SetDlgItemText(dialog, static_cast<int16_t>(kFirstChannelInstrument + row), name);
}

// The output's record of each channel, on the window's timer.
void ShowActivity(HWND dialog) {
  const DWORD now = timeGetTime();
  std::array<int16_t, kChannelRows> songPrograms{};
  bool programsRead = false;
  for (int16_t row = 0; row < kChannelRows; ++row) {
    MIDICHANNELACTIVITY activity{};
    midiOutGetChannelActivity(static_cast<UINT>(row), &activity);
    Row& shown = rows[static_cast<size_t>(row)];
    const int16_t level = MeterLevel(activity.velocity, now - activity.noteOnTime);
    if (level != shown.level) {
      shown.level = level;
      InvalidateRect(GetDlgItem(dialog, static_cast<int16_t>(kFirstChannelMeter + row)), nullptr, FALSE);
    }
    int16_t program = activity.program;
    if (program < 0) {
      // Until the output sends one, the song's own.
      if (!programsRead) songPrograms = SongPrograms();
      programsRead = true;
      program = songPrograms[static_cast<size_t>(row)];
    }
    if (program != shown.program) {
      shown.program = program;
      ShowInstrument(dialog, row, program);
    }
  }
}

void Open(HWND dialog) {
  app.hChannelsWnd = dialog;
  RestorePlace(dialog, "ChannelsLeft", "ChannelsTop");
  for (int16_t row = 0; row < kChannelRows; ++row) {
    rows[static_cast<size_t>(row)] = Row{};
    CheckDlgButton(dialog, static_cast<int16_t>(kFirstChannelMute + row),
                   (app.channelsMuted & Bit(row)) != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, static_cast<int16_t>(kFirstChannelSolo + row),
                   (app.channelsSoloed & Bit(row)) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  midiOutWatchChannels(TRUE);
  ShowActivity(dialog);
  SetTimer(dialog, kMeterTimer, kMeterPeriodMs, nullptr);
  SetFocus(GetDlgItem(dialog, kFirstChannelMute));
}

// A Mute or Solo box was clicked: the library's channel mutes follow.
void Toggle(HWND dialog, int16_t id) {
  const bool mute = id < kFirstChannelSolo;
  const auto row = static_cast<int16_t>(id - (mute ? kFirstChannelMute : kFirstChannelSolo));
  uint16_t& set = mute ? app.channelsMuted : app.channelsSoloed;
  if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
    set = static_cast<uint16_t>(set | Bit(row));
  } else {
    set = static_cast<uint16_t>(set & ~Bit(row));
  }
  ApplyChannelMode();
}

}  // namespace

BOOL ShowChannelsWindow() {
  RegisterMeterClass();
  return ShowPanelDialog(app.hChannelsWnd, kChannelsTemplate, ChannelsDlgProc);
}

BOOL ChannelsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      Open(dialog);
      return FALSE;  // the focus is set
    case WM_TIMER:
      if (wParam == kMeterTimer) ShowActivity(dialog);
      return TRUE;
    case WM_MOVE:
      SavePlace(dialog, "ChannelsLeft", "ChannelsTop");
      return FALSE;
    case WM_COMMAND: {
      const auto id = static_cast<int16_t>(wParam);
      const bool box = (id >= kFirstChannelMute && id < kFirstChannelMute + kChannelRows) ||
                       (id >= kFirstChannelSolo && id < kFirstChannelSolo + kChannelRows);
      if (box) {
        Toggle(dialog, id);
      } else if (id == IDCANCEL) {
        DestroyWindow(dialog);
      }
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // Nothing is recorded or looked at while the window is closed.
      KillTimer(dialog, kMeterTimer);
      midiOutWatchChannels(FALSE);
      if (app.hChannelsWnd == dialog) app.hChannelsWnd = 0;
      return FALSE;
    default:
      return FALSE;
  }
}
