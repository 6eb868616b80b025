// The track control dialog: the loaded song track by track (the library's
// chunks), each track's channels in the rows of the output channels they
// play on, and the settings of the selected channel. Its changes go straight
// into the library's records while the song may be playing.
#include "app/dialogs/track_dialog.h"
#include "app/app.h"
#include "app/dialogs/voice_dialog.h"
#include "app/records/instrument_name.h"
#include "app/records/song_records.h"
#include "app/resources/resources.h"
#include "app/windows/panel_dialogs.h"
#include "app/windows/window_places.h"
#include "platform/base/shared_field.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

// Rows of the dialog and channels of a record are both indexed 0..15.
constexpr int16_t kChannels = 16;
// A channel's volume is kept within 1..127 by the spin, so a click never takes it to zero.
constexpr int16_t kMinVolume = 1;
constexpr int16_t kMaxVolume = 127;
// Transposition is kept within -24..+24 keys, so the test key 60 stays within 36..84.
constexpr int16_t kMaxTranspose = 24;
constexpr int16_t kTestKey = 60;  // middle C
constexpr int16_t kTestVelocity = 64;
// Note-on status for channel 0; the channel number is added to it, e.g. 0x90 + 9 for channel 9.
constexpr int16_t kNoteOn = 0x90;

using vellato::base::LoadShared;
using vellato::base::StoreShared;

// The current record's selected channel's settings, or null (no song, or
// no channel selected).
ChannelSettings* SelectedSettings(ChunkRecord* record) {
  if (record == nullptr) return nullptr;
  const int16_t channel = SelectedChannel(*record);
  return channel >= 0 ? &record->channels[channel] : nullptr;
}

// Channel buttons have consecutive ids, so row k is the control kFirstChannelButton + k; rows
// stand for output channels.
HWND ChannelButton(HWND dialog, int16_t row) {
  return GetDlgItem(dialog, static_cast<int16_t>(kFirstChannelButton + row));
}

void SetRowLabel(HWND dialog, int16_t row, const char* text) {
  SetDlgItemText(dialog, static_cast<int16_t>(kFirstChannelLabel + row), text);
}

void ShowProgramNumber(HWND dialog, int16_t voice) {
  // A negative voice means the channel has no program yet, shown as an empty field rather than a
  // number.
  if (voice < 0) {
    SetDlgItemText(dialog, kProgramNumber, "");
  } else {
    SetDlgItemInt(dialog, kProgramNumber, static_cast<UINT>(voice), FALSE);
  }
}

// A re-mapping changed while the song plays would send the channel's later
// note-offs elsewhere than its sounding notes: those are ended now, as a
// mute ends them.
void Remap(ChannelSettings& settings, int16_t xlate) {
  // An unchanged re-mapping returns here, so choosing the same row again does not cut off sounding
  // notes.
  if (settings.xlate == xlate) return;
  StoreShared(settings.xlate, xlate);
  if (_TestPlay() != 0) _AllOff();
}

// The rows of the current track (the track spin let go).
void ShowTrack(HWND dialog, ChunkRecord* record) {
  // A pending Move must not re-map a channel of the track now shown.
  app.moveMode = 0;
  // Track 0 is the no-track value: posting the no-track command lets ChooseChannel reset the
  // dialog through its usual path.
  if (app.currentChunk == 0) {
    PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(kNoTrack), 0);
    return;
  }
  if (record == nullptr) return;
  // Every row is cleared and disabled first, so only rows of output channels this track uses end
  // up enabled.
  for (int16_t row = 0; row < kChannels; ++row) {
    EnableWindow(ChannelButton(dialog, row), FALSE);
    SetRowLabel(dialog, row, "");
  }
  bool first = true;
  for (int16_t channel = 0; channel < kChannels; ++channel) {
    const ChannelSettings& s = record->channels[channel];
    if (s.used == 0) continue;
    const int16_t out = OutputChannel(s, channel);
    char name[kNameBuffer] = "None";
    if (s.voice >= 0) InstrumentName(s.voice, name);
    EnableWindow(ChannelButton(dialog, out), TRUE);
    // The radio check goes to the first used channel's output row, while the posted command names
    // the track's own channel number, which ChooseChannel makes the selected channel; that
    // command's refresh later replaces the fields written below.
    if (first) {
      CheckRadioButton(dialog, kFirstChannelButton, kLastChannelButton,
                       static_cast<int16_t>(kFirstChannelButton + out));
      PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(kFirstChannelButton + channel), 0);
      first = false;
    }
    // Each used channel writes the program and instrument fields in turn, so until the posted
    // command runs they show the last used channel's.
    SetRowLabel(dialog, out, name);
    ShowProgramNumber(dialog, s.voice);
    SetDlgItemText(dialog, kInstrumentName, name);
  }
  // The track mute is read with LoadShared since the timer thread shares the field.
  CheckDlgButton(dialog, kTrackMuteBox, LoadShared(record->chunkMute) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void Spin(HWND dialog, ChunkRecord* record, int16_t barId, WORD code) {
  // Only arrow clicks step: SB_LINEUP gives +1, SB_LINEDOWN -1, and every other code, end of
  // scroll included, gives 0.
  const int delta = code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0;
  if (barId == kTrackSpin) {
    // The track number stays within 0..loadedChunks-1: with 5 chunks an up click at 4 leaves it at
    // 4; with loadedChunks 0 or -1 it cannot go up at all.
    const int16_t last = static_cast<int16_t>(app.loadedChunks - 1);
    if ((delta > 0 && app.currentChunk < last) || (delta < 0 && app.currentChunk > 0)) {
      app.currentChunk = static_cast<int16_t>(app.currentChunk + delta);
    }
    if (delta != 0) SetDlgItemInt(dialog, kTrackNumberField, static_cast<UINT>(app.currentChunk), FALSE);
    // Rows are rebuilt only when the spin is let go; by then TrackDlgProc has already looked up
    // the record of the chunk the clicks chose, as it does for every message.
    if (code == SB_ENDSCROLL) ShowTrack(dialog, record);
    return;
  }
  ChannelSettings* s = SelectedSettings(record);
  // The volume and transpose spins need a selected channel, and an end-of-scroll code changes
  // nothing for them.
  if (s == nullptr || delta == 0) return;
  if (barId == kChannelVolumeSpin) {
    // At 127 an up click leaves 127, at 1 a down click leaves 1; the field is rewritten either
    // way.
    if ((delta > 0 && s->volume < kMaxVolume) || (delta < 0 && s->volume > kMinVolume)) {
      StoreShared(s->volume, static_cast<int16_t>(s->volume + delta));
    }
    SetDlgItemInt(dialog, kChannelVolumeField, static_cast<UINT>(s->volume), FALSE);
  } else if (barId == kTransposeSpin) {
    if ((delta > 0 && s->transpose < kMaxTranspose) || (delta < 0 && s->transpose > -kMaxTranspose)) {
      StoreShared(s->transpose, static_cast<int16_t>(s->transpose + delta));
    }
    SetDlgItemInt(dialog, kTransposeText, static_cast<UINT>(s->transpose), TRUE);
    // All notes are ended after every transpose click, playing or not, as Remap does when a
    // re-mapping changes.
    _AllOff();
  }
}

// A channel button (row k), or the no-track command (k = -1).
void ChooseChannel(ChunkRecord* record, int16_t k) {
  // With no song (loadedChunks 0, or -1 after a failed open) every channel button acts as the
  // no-track command.
  if (app.loadedChunks <= 0) k = -1;
  // While Move is pending, the button clicked becomes the selected channel's re-mapping (-1
  // removes it, as Reset does), and the pending Move ends either way.
  if (app.moveMode == 1) {
    if (ChannelSettings* s = SelectedSettings(record)) Remap(*s, k);
    app.moveMode = 0;
  }
  if (k == -1) {
    SetDlgItemInt(app.hTrackDlg, kTrackNumberField, 0, FALSE);
    app.currentChunk = 0;
  }
  // The test note follows the row chosen; -1 here is turned into channel 0 by TestNote.
  app.testChannel = k;
  if (k != -1 && record != nullptr) StoreShared(record->lastChannel, k);
  // With -1 this shows the overview of every track; otherwise the settings of channel k of the
  // current track.
  RefreshTrackDialog(k);
}

void Move(HWND dialog, ChunkRecord* record) {
  // Moving is refused while the song plays, and needs a track record.
  if (_TestPlay() != 0 || record == nullptr) return;
  // Only buttons of channels the track does not use are enabled, so a re-mapping can target only
  // those; the next button click completes it in ChooseChannel.
  for (int16_t channel = 0; channel < kChannels; ++channel) {
    EnableWindow(ChannelButton(dialog, channel), record->channels[channel].used == 0 ? TRUE : FALSE);
  }
  app.moveMode = 1;
}

void Toggle(HWND dialog, int16_t box, int16_t& flag) {
  // The flag always flips to exactly 0 or 1, whatever non-zero value it held.
  const int16_t value = LoadShared(flag) == 0 ? 1 : 0;
  StoreShared(flag, value);
  CheckDlgButton(dialog, box, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  // All notes are ended so a part just muted leaves nothing sounding.
  _AllOff();
}

// The test note is ended exactly as it was sounded, whatever the channel
// or the transposition became meanwhile.
void EndTestNote() {
  if (app.testNoteOn == 0) return;
  // A note-on with velocity 0 acts as a note-off, sent on the stored channel and key rather than
  // the current ones.
  _PutMidiMessage(static_cast<int16_t>(kNoteOn + app.testNoteChannel), app.testNoteKey, 0);
  app.testNoteOn = 0;
}

void TestNote(HWND dialog, ChunkRecord* record) {
  // The Test button toggles: a press while the note sounds only ends it.
  if (app.testNoteOn != 0) {
    EndTestNote();
    return;
  }
  int16_t shift = 0;
  // With an empty play list or no selected channel, the transposition is taken from the field,
  // i.e. what the dialog last showed.
  const ChannelSettings* s = app.playListCount != 0 ? SelectedSettings(record) : nullptr;
  if (s != nullptr) {
    shift = s->transpose;
  } else {
    shift = static_cast<int16_t>(GetDlgItemInt(dialog, kTransposeText, nullptr, TRUE));
  }
  // After the no-track command testChannel is -1, so the test note falls back to channel 0.
  if (app.testChannel < 0 || app.testChannel >= kChannels) app.testChannel = 0;
  // A note off the keyboard would go out as a status byte: none sounds.
  const int key = kTestKey + shift;
  // The field may hold any number: with -70 in it the key would be -10, and no note is sent.
  if (key < 0 || key > 127) return;
  _PutMidiMessage(static_cast<int16_t>(kNoteOn + app.testChannel), static_cast<int16_t>(key), kTestVelocity);
  app.testNoteChannel = app.testChannel;
  app.testNoteKey = static_cast<int16_t>(key);
  app.testNoteOn = 1;
}

void CloseDialogs() {
  // Closing the track dialog also closes the voice dialog; WM_DESTROY clears the handles too, but
  // they are zeroed here in any case.
  if (app.hVoiceDlg != 0) DestroyWindow(app.hVoiceDlg);
  if (app.hTrackDlg != 0) DestroyWindow(app.hTrackDlg);
  app.hTrackDlg = 0;
  app.hVoiceDlg = 0;
}

BOOL Command(HWND dialog, ChunkRecord* record, int16_t id) {
  // A button id in the channel range gives its row: kFirstChannelButton + 3 is row 3.
  if (id >= kFirstChannelButton && id <= kLastChannelButton) {
    ChooseChannel(record, static_cast<int16_t>(id - kFirstChannelButton));
    return TRUE;
  }
  switch (id) {
    case kMoveButton:
      Move(dialog, record);
      return TRUE;
    case kTrackMuteBox:
      if (record != nullptr) Toggle(dialog, kTrackMuteBox, record->chunkMute);
      return TRUE;
    case kChannelMuteBox:
      if (ChannelSettings* s = SelectedSettings(record)) Toggle(dialog, kChannelMuteBox, s->mute);
      return TRUE;
    case kResetButton:
      if (ChannelSettings* s = SelectedSettings(record)) {
        // Reset drops the voice override, so the track's own program changes apply again, and
        // removes any re-mapping.
        StoreShared(s->override, 0);
        Remap(*s, -1);
      }
      return TRUE;
    case kNoTrack:
      ChooseChannel(record, -1);
      return TRUE;
    case kTrackNumberField:
      // Notifications from the track number field are taken as handled and ignored.
      return TRUE;
    case kCloseButton:
      CloseDialogs();
      return TRUE;
    case kTestButton:
      TestNote(dialog, record);
      return TRUE;
    case kVoiceButton:
      ShowVoiceDialog();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL ShowTrackDialog() { return ShowPanelDialog(app.hTrackDlg, kTrackTemplate, TrackDlgProc); }

int16_t RefreshTrackDialog(int16_t channel) {
  const HWND dialog = app.hTrackDlg;
  if (dialog == 0) return 0;
  // The overview marks every output channel any track uses, labels it with the program, and
  // disables all buttons so no row can be chosen from it.
  if (channel == -1) {
    for (int16_t row = 0; row < kChannels; ++row) {
      SetRowLabel(dialog, row, "");
      CheckDlgButton(dialog, static_cast<int16_t>(kFirstChannelButton + row), BST_UNCHECKED);
      EnableWindow(ChannelButton(dialog, row), FALSE);
    }
    // A later track's instrument replaces an earlier one's on the same output channel.
    for (int16_t chunk = 1; chunk < app.loadedChunks; ++chunk) {
      const ChunkRecord* record = SongRecord(chunk);
      if (record == nullptr) continue;
      for (int16_t ch = 0; ch < kChannels; ++ch) {
        const ChannelSettings& s = record->channels[ch];
        if (s.used == 0) continue;
        const int16_t out = OutputChannel(s, ch);
        if (s.voice >= 0) {
          char name[kNameBuffer];
          InstrumentName(s.voice, name);
          SetRowLabel(dialog, out, name);
        }
        CheckDlgButton(dialog, static_cast<int16_t>(kFirstChannelButton + out), BST_CHECKED);
      }
    }
    SetDlgItemText(dialog, kProgramNumber, "");
    SetDlgItemText(dialog, kInstrumentName, "");
    ShowVoice(-1);
    return 0;
  }
  // Values outside -1..15 change nothing and return 1.
  if (channel < 0 || channel >= kChannels) return 1;
  char name[kNameBuffer] = "";
  ChunkRecord* record = SongRecord(app.currentChunk);
  // For a channel the track does not use, the fields keep their values except the instrument name,
  // which is cleared.
  if (record != nullptr && record->channels[channel].used != 0) {
    const ChannelSettings& s = record->channels[channel];
    ShowProgramNumber(dialog, s.voice);
    InstrumentName(s.voice, name);
    CheckDlgButton(dialog, kChannelMuteBox, s.mute != 0 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, kChannelVolumeField, static_cast<UINT>(s.volume), TRUE);
    SetDlgItemInt(dialog, kTransposeText, static_cast<UINT>(s.transpose), TRUE);
    ShowVoice(s.voice);
  }
  SetDlgItemText(dialog, kInstrumentName, name);
  return 0;
}

BOOL TrackDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The record is looked up afresh on every message from the current track number; it is null
  // while no song is loaded.
  ChunkRecord* record = SongRecord(app.currentChunk);
  switch (msg) {
    case WM_INITDIALOG:
      // The handle is set here because RefreshTrackDialog below does nothing while hTrackDlg is 0.
      app.hTrackDlg = dialog;
      RestorePlace(dialog, "ChunkLeft", "ChunkTop");
      // Every opening starts with no track shown and no Move pending.
      app.currentChunk = 0;
      app.moveMode = 0;
      SetDlgItemInt(dialog, kTrackNumberField, 0, FALSE);
      RefreshTrackDialog(-1);
      SetFocus(GetDlgItem(dialog, kNoTrack));
      // FALSE because the focus was just set explicitly.
      return FALSE;
    case WM_MOVE:
    case WM_SIZE:
      SavePlace(dialog, "ChunkLeft", "ChunkTop");
      return FALSE;
    case WM_COMMAND:
      return Command(dialog, record, static_cast<int16_t>(wParam));
    case WM_CLOSE:  // the window manager's close (title bar, Alt+F4) is Close
      CloseDialogs();
      return TRUE;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The spin's handle arrives in the high word of lParam; its control id tells which spin was
      // clicked.
      Spin(dialog, record, GetDlgCtrlID(HIWORD(static_cast<DWORD>(lParam))), static_cast<WORD>(wParam));
      return FALSE;
    case WM_DESTROY:
      // Closing the dialog, or the program, never leaves the test note sounding.
      EndTestNote();
      // The handle is cleared only when it still names this dialog, so a newer dialog's handle is
      // left alone.
      if (app.hTrackDlg == dialog) app.hTrackDlg = 0;
      return FALSE;
    default:
      return FALSE;
  }
}
