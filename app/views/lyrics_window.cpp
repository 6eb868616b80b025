// The lyrics window: the song's words in large type, the line being sung
// with its sung part highlighted and the next line below, the marker in
// force apart above them. It follows the song's place as the panel shows it
// (play, seeking, Stop) and draws again only when what it shows changed;
// its text grows and shrinks with the window.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/playlist/loaded_song.h"
#include "app/playlist/song_timing.h"
#include "app/resources/resources.h"
#include "app/views/lyric_sheet.h"
#include "app/views/lyrics_window.h"
#include "app/views/song_position.h"
#include "app/windows/window_places.h"
#include "platform/files/profile.h"
#include "platform/ui/display_context.h"
#include "platform/ui/drawing.h"
#include "platform/ui/painting.h"
#include "platform/ui/window.h"

namespace {

constexpr COLORREF kBackground = RGB(16, 20, 32);
constexpr COLORREF kSung = RGB(255, 196, 0);
constexpr COLORREF kToSing = RGB(240, 240, 240);
constexpr COLORREF kNextLine = RGB(128, 138, 160);
constexpr COLORREF kMarker = RGB(110, 170, 230);
constexpr int16_t kSmallestText = 8;
constexpr int16_t kMeasuringHeight = 100;
// A line sung whole gives way this long before the next one begins.
constexpr int64_t kReadAheadMicroseconds = 500000;

// The sheet of the loaded song, read when first shown after a load, and
// what the window shows of it now.
struct Shown {
  LyricSheet sheet;
  bool read = false;
  LyricMoment moment{-2, 0, -2};  // nothing drawn yet
};
Shown shown;

const LyricSheet& Sheet() {
  if (!shown.read) {
    shown.sheet = app.loadedChunks > 0 ? LyricSheet::FromTexts(LoadedSongTiming().Texts()) : LyricSheet{};
    shown.read = true;
  }
  return shown.sheet;
}

// What the window shows at the panel's place.
LyricMoment MomentNow() {
  const int32_t tick = PanelPositionTick();
  const SongTiming& timing = LoadedSongTiming();
  return Sheet().At(tick, timing.TickAt(timing.MicrosecondsAt(tick) + kReadAheadMicroseconds));
}

HWND View() { return app.hLyricsWnd != 0 ? GetDlgItem(app.hLyricsWnd, kLyricsView) : 0; }

HFONT MakeFont(int16_t height, int16_t weight) {
  return CreateFont(static_cast<int16_t>(-height), 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

// The width of a text in a font.
int Width(HDC dc, HFONT font, const std::string& text, size_t bytes) {
  const HGDIOBJ before = SelectObject(dc, font);
  const int width = LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int16_t>(std::min<size_t>(bytes, 0x7FFF))));
  SelectObject(dc, before);
  return width;
}

// The largest height, up to `most`, at which every text fits the width.
int16_t FittingHeight(HDC dc, int width, int16_t most, std::initializer_list<const std::string*> texts) {
  const HFONT measuring = MakeFont(kMeasuringHeight, FW_BOLD);
  int16_t height = most;
  for (const std::string* text : texts) {
    const int wide = text != nullptr ? Width(dc, measuring, *text, text->size()) : 0;
    if (wide > 0) height = static_cast<int16_t>(std::min<int>(height, kMeasuringHeight * width / wide));
  }
  DeleteObject(measuring);
  return std::max(height, kSmallestText);
}

void DrawLine(HDC dc, const RECT& band, COLORREF color, const std::string& text, UINT align) {
  SetTextColor(dc, color);
  DrawText(dc, text.c_str(), -1, &band, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The line being sung, centred: its sung part in the highlight, the rest after it.
void DrawSungLine(HDC dc, HFONT font, const RECT& band, const LyricLine& line, size_t sung) {
  const int whole = Width(dc, font, line.text, line.text.size());
  const int sungWidth = Width(dc, font, line.text, sung);
  const auto left = static_cast<int16_t>(std::max(0, (band.right - whole) / 2));
  const RECT sungPart{left, band.top, static_cast<int16_t>(left + sungWidth), band.bottom};
  const RECT rest{static_cast<int16_t>(left + sungWidth), band.top, band.right, band.bottom};
  if (sung > 0) DrawLine(dc, sungPart, kSung, line.text.substr(0, sung), DT_LEFT);
  if (sung < line.text.size()) DrawLine(dc, rest, kToSing, line.text.substr(sung), DT_LEFT);
}

void Paint(HWND view) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(view, &ps);
  if (dc == 0) return;
  RECT client{};
  GetClientRect(view, &client);
  const HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  const int width = client.right;
  const int height = client.bottom;
  const LyricSheet& sheet = Sheet();
  shown.moment = MomentNow();
  const LyricMoment& m = shown.moment;

  // The marker in force, small, above the words.
  const auto markerHeight = static_cast<int16_t>(std::max<int>(kSmallestText, height / 12));
  const auto markerBand = static_cast<int16_t>(markerHeight * 2);
  if (m.marker >= 0) {
    const HFONT font = MakeFont(markerHeight, FW_NORMAL);
    SelectObject(dc, font);
    const RECT band{static_cast<int16_t>(markerHeight / 2), 0, client.right, markerBand};
    DrawLine(dc, band, kMarker, sheet.Markers()[static_cast<size_t>(m.marker)].text, DT_LEFT);
    DeleteObject(font);
  }

  const int wordsTop = markerBand;
  const int wordsHeight = std::max(1, height - wordsTop);
  const auto line = [&](int centre) {
    const int half = wordsHeight / 5;
    return RECT{0, static_cast<int16_t>(wordsTop + centre - half), client.right,
                static_cast<int16_t>(wordsTop + centre + half)};
  };
  const RECT current = line(wordsHeight * 3 / 8);
  const RECT next = line(wordsHeight * 6 / 8);
  const auto most = static_cast<int16_t>(std::max<int>(kSmallestText, wordsHeight * 3 / 10));
  if (m.line < 0) {
    const std::string note = app.loadedChunks > 0 ? "No lyrics in this song" : "No song loaded";
    const HFONT font = MakeFont(FittingHeight(dc, width * 9 / 10, static_cast<int16_t>(most / 2), {&note}), FW_NORMAL);
    SelectObject(dc, font);
    DrawLine(dc, current, kNextLine, note, DT_CENTER);
    DeleteObject(font);
  } else {
    const std::vector<LyricLine>& lines = sheet.Lines();
    const LyricLine& sung = lines[static_cast<size_t>(m.line)];
    const LyricLine* following =
        static_cast<size_t>(m.line) + 1 < lines.size() ? &lines[static_cast<size_t>(m.line) + 1] : nullptr;
    // One size for both lines, the largest at which both fit.
    const HFONT font = MakeFont(
        FittingHeight(dc, width * 92 / 100, most, {&sung.text, following != nullptr ? &following->text : nullptr}),
        FW_BOLD);
    SelectObject(dc, font);
    DrawSungLine(dc, font, current, sung, m.sungBytes);
    if (following != nullptr) DrawLine(dc, next, kNextLine, following->text, DT_CENTER);
    DeleteObject(font);
  }
  EndPaint(view, &ps);
}

LRESULT LyricsViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterViewClass() {
  // Fails harmlessly once the class is registered.
  WNDCLASS wc{};
  wc.lpfnWndProc = LyricsViewProc;
  wc.hInstance = app.hInstance;
  wc.lpszClassName = kLyricsViewClass;
  RegisterClass(&wc);
}

// The view fills the window.
void FitView(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  MoveWindow(GetDlgItem(dialog, kLyricsView), 0, 0, client.right, client.bottom, TRUE);
}

}  // namespace

BOOL ShowLyricsWindow() {
  RegisterViewClass();
  if (app.hLyricsWnd != 0) {
    ShowWindow(app.hLyricsWnd, SW_RESTORE);
    BringWindowToTop(app.hLyricsWnd);
    return TRUE;
  }
  return CreateDialog(app.hInstance, MAKEINTRESOURCE(kLyricsTemplate), app.hPanel, LyricsDlgProc) != 0 ? TRUE : FALSE;
}

BOOL LyricsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      app.hLyricsWnd = dialog;
      shown = Shown{};
      RestorePlace(dialog, "LyricsLeft", "LyricsTop");
      RestoreSize(dialog, "LyricsWidth", "LyricsHeight");
      FitView(dialog);
      InvalidateRect(View(), nullptr, FALSE);
      return TRUE;
    case WM_MOVE:
      SavePlace(dialog, "LyricsLeft", "LyricsTop");
      return FALSE;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) return FALSE;
      FitView(dialog);
      SaveSize(dialog, "LyricsWidth", "LyricsHeight");
      return FALSE;
    case WM_COMMAND:
      if (wParam == IDCANCEL) DestroyWindow(dialog);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (app.hLyricsWnd == dialog) app.hLyricsWnd = 0;
      return FALSE;
    default:
      return FALSE;
  }
}

void FollowSongInViews() {
  const HWND view = View();
  if (view == 0) return;
  if (MomentNow() != shown.moment) InvalidateRect(view, nullptr, FALSE);
}

void ViewsSongLoaded() {
  shown.read = false;
  shown.moment = LyricMoment{-2, 0, -2};
  if (const HWND view = View()) InvalidateRect(view, nullptr, FALSE);
}
