// The panel's spins, its position bar and the three volume presets.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/panel/panel_commands.h"
#include "app/panel/panel_settings.h"
#include "app/records/setting_ranges.h"
#include "app/resources/resources.h"
#include "platform/files/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

constexpr int16_t kMinTempo = 10;
constexpr int16_t kMaxTempo = 400;
constexpr int16_t kTempoPercentStep = 10;
constexpr int16_t kMinBeats = 1;
constexpr int16_t kMaxBeats = 12;

struct Preset {
  int16_t id;
  const char* key;
  int16_t defaultVolume;
  int16_t AppState::*value;
};
constexpr Preset kPresets[] = {
    {kNormalPreset, "NormalVolume", 100, &AppState::presetNormal},
    {kSoftPreset, "SoftVolume", 60, &AppState::presetSoft},
    {kMutePreset, "MuteVolume", 30, &AppState::presetMute},
};

// The gesture's move to `measure`; the display follows.
void MovePosition(int16_t measure) {
  if (measure != _GetCurrMeasure()) app.positionMoved = 1;
  _SetCurrMeasure(measure);
}

void ShowPosition() {
  const int16_t measure = _GetCurrMeasure();
  SetDlgItemInt(app.hPanel, kCurrentMeasure, static_cast<UINT>(measure), TRUE);
  SetScrollPos(GetDlgItem(app.hPanel, kPositionBar), SB_CTL, measure, TRUE);
}

// The first movement of a position gesture made during play pauses the song
// and remembers to resume it at the gesture's end.
void PauseForScrolling() {
  if (app.resumeAfterScroll == 0) app.resumeAfterScroll = _TestPlay() != 0 ? 1 : 0;
  if (app.resumeAfterScroll != 0) _StopPlay();
}

// A new measure length: the length, the bar's range and the current measure follow.
void Remeasure() {
  SetDlgItemInt(app.hPanel, kTimeSigNumerator, static_cast<UINT>(_GetBeatsMeasure()), FALSE);
  app.songLength = _GetNumMeasures();
  _SetCurrMeasure(_TicksToMeasure(_GetTicks()));
  SetDlgItemInt(app.hPanel, kSongLength, static_cast<UINT>(app.songLength), TRUE);
  const HWND bar = GetDlgItem(app.hPanel, kPositionBar);
  SetScrollRange(bar, SB_CTL, 0, app.songLength, FALSE);
  SetScrollPos(bar, SB_CTL, _GetCurrMeasure(), TRUE);
}

// Every Beats/Min gesture starts from the tempo shown, which the song's tempo
// events may have changed since the last one.
void StartTempoGesture() {
  if (app.tempoGesture != 0) return;
  app.tempoGesture = 1;
  BOOL shown = FALSE;
  const auto tempo = static_cast<int16_t>(GetDlgItemInt(app.hPanel, kTempoField, &shown, TRUE));
  if (shown) app.tempoSpinValue = std::clamp(tempo, kMinTempo, kMaxTempo);
}

void LineStep(int16_t barId, bool up) {
  switch (barId) {
    case kTempoSpin:
      StartTempoGesture();
      if (up && app.tempoSpinValue < kMaxTempo) ++app.tempoSpinValue;
      if (!up && app.tempoSpinValue > kMinTempo) --app.tempoSpinValue;
      SetDlgItemInt(app.hPanel, kTempoField, static_cast<UINT>(app.tempoSpinValue), FALSE);
      break;
    case kTempoPercentSpin: {
      const int16_t percent = _GetTempoPercent();
      if (up && percent < kMaxTempoPercent) _SetTempoPercent(static_cast<int16_t>(percent + kTempoPercentStep));
      if (!up && percent > kMinTempoPercent) _SetTempoPercent(static_cast<int16_t>(percent - kTempoPercentStep));
      SetDlgItemInt(app.hPanel, kTempoPercentField, static_cast<UINT>(_GetTempoPercent()), FALSE);
      _SetTempo(_GetTempo());
      break;
    }
    case kPositionBar: {
      // On the horizontal bar "up" is the left arrow: back one measure.
      const int16_t measure = _GetCurrMeasure();
      if (!up && measure < app.songLength) {
        PauseForScrolling();
        MovePosition(static_cast<int16_t>(measure + 1));
      }
      if (up && measure > 0) {
        PauseForScrolling();
        MovePosition(static_cast<int16_t>(measure - 1));
      }
      ShowPosition();
      break;
    }
    case kBeatsSpin: {
      const int16_t beats = _GetBeatsMeasure();
      if (up && beats < kMaxBeats) _SetBeatsMeasure(static_cast<int16_t>(beats + 1));
      if (!up && beats > kMinBeats) _SetBeatsMeasure(static_cast<int16_t>(beats - 1));
      Remeasure();
      break;
    }
    case kTransposeSpin: {
      const int16_t semitones = _GetTranspose();
      if (up && semitones < kMaxTranspose) _SetTranspose(static_cast<int16_t>(semitones + 1));
      if (!up && semitones > -kMaxTranspose) _SetTranspose(static_cast<int16_t>(semitones - 1));
      SetDlgItemInt(app.hPanel, kTransposeText, static_cast<UINT>(_GetTranspose()), TRUE);
      _AllOff();  // no note is left sounding at its old pitch
      break;
    }
    case kVolumeSpin:
      if (up && app.panelVolume < kMaxVolume) ++app.panelVolume;
      if (!up && app.panelVolume > 0) --app.panelVolume;
      SetPanelVolume(app.panelVolume);
      break;
    default:
      break;
  }
}

void EndGesture(int16_t barId) {
  switch (barId) {
    case kTempoSpin:
      _SetTempo(app.tempoSpinValue);
      app.tempoGesture = 0;
      break;
    case kPositionBar: {
      // Only a gesture that paused the song resumes it, and only one that
      // moved the position of a song that does not play changes the caption.
      const bool resume = app.resumeAfterScroll != 0;
      const bool moved = app.positionMoved != 0;
      app.resumeAfterScroll = 0;
      app.positionMoved = 0;
      if (resume) {
        _ResumePlay();
        if (_TestPlay() == 0) NothingPlays(true);
      } else if (moved && _TestPlay() == 0) {
        SetDlgItemText(app.hPanel, kPlayButton, _GetCurrMeasure() != 0 ? "&Resume" : "&Play");
      }
      break;
    }
    case kVolumeSpin:
      SetPanelVolume(app.panelVolume);
      break;
    default:
      break;
  }
}

}  // namespace

void SetPanelVolume(int16_t volume) {
  app.panelVolume = volume;
  _SetMasterVolume(volume);
  SetDlgItemInt(app.hPanel, kVolumeField, static_cast<UINT>(volume), FALSE);
  // The device volume: left in the low word, right in the high word.
  const auto level = static_cast<uint16_t>(volume * 512);
  _SetMidiVolume(static_cast<uint32_t>(level) | (static_cast<uint32_t>(level) << 16));
}

void LoadVolumePresets() {
  // A hand-edited profile may hold any number; the master volume takes 0 to 127.
  for (const Preset& preset : kPresets) {
    const auto read = static_cast<int16_t>(GetProfileInt(kProfileSection, preset.key, preset.defaultVolume));
    app.*preset.value = std::clamp<int16_t>(read, 0, kMaxVolume);
  }
  SetPanelVolume(app.presetNormal);
  SetDlgItemInt(app.hPanel, kVolumeField, static_cast<UINT>(app.panelVolume), FALSE);
}

void ShowVolumeModeStatus() {
  SetDlgItemText(app.hPanel, kVolumeModeStatus, _GetAbsVolume() != 0 ? "Absolute Vol" : "Relative Vol");
}

void PanelScroll(WORD code, int16_t position, int16_t barId) {
  switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      LineStep(barId, code == SB_LINEUP);
      break;
    case SB_THUMBTRACK:
      if (barId != kPositionBar) break;
      PauseForScrolling();
      MovePosition(position);
      ShowPosition();
      break;
    case SB_ENDSCROLL:
      EndGesture(barId);
      break;
    default:
      break;  // page steps, the thumb's last position, top and bottom
  }
}

void PresetCommand(int16_t id) {
  if (id != kPresetButton) {
    for (const Preset& preset : kPresets) {
      if (preset.id == id) SetPanelVolume(app.*preset.value);
    }
    SetFocus(GetDlgItem(app.hPanel, kVolumeSpin));
    return;
  }
  char text[8];
  std::snprintf(text, sizeof text, "%d", app.panelVolume);
  for (const Preset& preset : kPresets) {
    if (IsDlgButtonChecked(app.hPanel, preset.id) != BST_CHECKED) continue;
    app.*preset.value = app.panelVolume;
    WriteProfileString(kProfileSection, preset.key, text);
  }
}
