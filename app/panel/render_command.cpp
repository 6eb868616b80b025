// "Render to WAV…" of the panel's system menu: the loaded song, from its
// start, with the live settings of the panel and the track dialog, rendered
// by the built-in synthesizer into a WAV or FLAC file that the save chooser
// names. While it renders, a status box shows how far it has come and can
// cancel it, and the panel takes no input; the render is the library's
// control window meanwhile, so the song's end does not step the play list.
// Refused while a song plays, as Close is.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/panel/panel_commands.h"
#include "app/panel/panel_settings.h"
#include "app/panel/render_command.h"
#include "app/playlist/file_choosers.h"
#include "app/playlist/play_list.h"
#include "app/resources/resources.h"
#include "app/windows/route_message.h"
#include "platform/base/text.h"
#include "platform/files/path_text.h"
#include "platform/render/audio_render.h"
#include "platform/ui/dialog.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/window.h"

namespace {

// Virtual time rendered between two looks at the user's input.
constexpr DWORD kSliceMicroseconds = 100000;

struct Render {
  HWND statusBox = 0;
  std::string song;     // the song's file name, for the progress line
  int32_t endTick = 0;  // the end of the song's last measure
  int shownPercent = -1;
  bool cancelled = false;
};
Render* running = nullptr;

BOOL RenderBoxProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (running == nullptr) return FALSE;
  if ((msg == WM_COMMAND && wParam == IDCANCEL) || msg == WM_CLOSE) {
    running->cancelled = true;
    return TRUE;
  }
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// "Rendering take.wav: 45%", the percent of the song's ticks.
void ShowProgress(Render& render, int percent) {
  if (percent == render.shownPercent) return;
  render.shownPercent = percent;
  char line[PATH_MAX + 64];
  std::snprintf(line, sizeof line, "Rendering %s: %d%%", render.song.c_str(), percent);
  SetDlgItemText(render.statusBox, kRenderProgress, line);
}

int PercentPlayed(const Render& render) {
  const int64_t tick = _GetTicks();
  if (render.endTick <= 0 || tick >= render.endTick) return 100;
  return tick <= 0 ? 0 : static_cast<int>(100 * tick / render.endTick);
}

// What the user did meanwhile: the status box first, then the program's
// dialogs, as the main loop offers them. A quit request ends the render and
// is left for the main loop.
void TakeInput(Render& render) {
  MSG msg{};
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int16_t>(msg.wParam));
      render.cancelled = true;
      return;
    }
    if (!IsDialogMessage(render.statusBox, &msg)) RouteMessage(&msg);
  }
  while (_DisplayMessage() != 0) {
  }
}

// The song in virtual time through the synthesizer into `path`: RENDER_NOERROR
// also when cancelled (nothing is kept then); RENDERERR_SYNTH when the
// synthesizer cannot open (the library has said why).
UINT RenderSong(Render& render, const char* path) {
  _CloseMidi();
  UINT result = renderBegin(path, 44100, RENDER_PCM16);
  if (result != RENDER_NOERROR) return result;
  if (_OpenMidi(static_cast<int16_t>(renderSynthDevice())) != 0) {
    renderEnd(FALSE);
    return RENDERERR_SYNTH;
  }
  // As Play starts a song: the panel's volume on the device, full channel volumes.
  SetPanelVolume(app.panelVolume);
  for (int16_t channel = 0; channel < 16; ++channel) _SetChanVolume(channel, 100);
  _SetControlWnd(render.statusBox);
  _Play(0);
  while (result == RENDER_NOERROR && !render.cancelled && _TestPlay() != 0) {
    result = renderAdvance(kSliceMicroseconds);
    TakeInput(render);
    ShowProgress(render, PercentPlayed(render));
  }
  _TermPlay();
  if (result == RENDER_NOERROR && !render.cancelled) {
    ShowProgress(render, 100);
    result = renderTail();
  }
  _CloseMidi();
  _SetControlWnd(app.hPanel);
  const UINT ended = renderEnd(result == RENDER_NOERROR && !render.cancelled ? TRUE : FALSE);
  return result != RENDER_NOERROR ? result : ended;
}

// The entry's file name with ".wav" for its extension.
std::string ProposedRenderName() { return vellato::files::stemOf(EntryPath(app.currentEntry)) + ".wav"; }

}  // namespace

void EnableRenderCommand() {
  if (app.hPanel == 0) return;
  const bool possible = app.loadedChunks > 0 && _TestPlay() == 0;
  EnableMenuItem(GetSystemMenu(app.hPanel, FALSE), kRenderCommand, possible ? MF_ENABLED : MF_GRAYED);
}

void RenderCommand() {
  if (_TestPlay() != 0 || app.loadedChunks <= 0 || running != nullptr) return;
  char file[PATH_MAX];
  vellato::base::copyText(file, sizeof file, ProposedRenderName());
  if (ChooseRenderFile(file, app.hPanel) != 1) return;
  // A paused song ends, as Close ends it: the render plays the song afresh.
  if (_IsPaused() != 0) PanelCommand(kStopButton, MAKELPARAM(GetDlgItem(app.hPanel, kStopButton), BN_CLICKED));
  Render render;
  render.song = vellato::files::nameOf(file);
  // The count saturates at the largest measure, which has no measure after it.
  render.endTick = _MeasureToTicks(static_cast<int16_t>(std::min<int>(app.songLength, INT16_MAX - 1) + 1));
  render.statusBox = CreateDialog(app.hInstance, MAKEINTRESOURCE(kRenderTemplate), app.hPanel, RenderBoxProc);
  if (render.statusBox == 0) return;
  running = &render;
  EnableWindow(app.hPanel, FALSE);
  ShowProgress(render, 0);
  const UINT result = RenderSong(render, file);
  running = nullptr;
  DestroyWindow(render.statusBox);
  EnableWindow(app.hPanel, TRUE);
  // Back to the user's output, with the panel's volume on it.
  _OpenMidi(app.outputDevice);
  SetPanelVolume(app.panelVolume);
  if (result == RENDER_NOERROR || result == RENDERERR_SYNTH) return;
  char why[PATH_MAX + 128] = "";
  renderErrorText(why, sizeof why);
  const std::string text = std::string("The song was not rendered.\n") + why + ".";
  MessageBox(app.hPanel, text.c_str(), "Vellato", MB_OK | MB_ICONEXCLAMATION);
}
