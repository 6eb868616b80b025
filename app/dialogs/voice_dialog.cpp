// The voice selection dialog: the 128 General MIDI programs as sixteen
// groups of eight, for the channel selected in the track dialog; it follows
// the track dialog's channel and gives that channel the program chosen.
#include "app/dialogs/voice_dialog.h"
#include "app/app.h"
#include "app/records/instrument_name.h"
#include "app/records/song_records.h"
#include "app/resources/resources.h"
#include "app/windows/panel_dialogs.h"
#include "app/windows/window_places.h"
#include "platform/base/shared_field.h"
#include "platform/ui/dialog.h"
#include "platform/ui/string_table.h"
#include "platform/ui/window.h"

namespace {

using vellato::base::StoreShared;

// The 128 programs form 16 groups of 8: program p is group p / 8, item p % 8, e.g. program 41 is
// group 5, item 1.
constexpr int16_t kGroups = 16;
constexpr int16_t kGroupSize = 8;

// List messages always go to the dialog in app.hVoiceDlg, so they only act while that dialog
// exists.
LRESULT ListMessage(int16_t list, UINT msg, WPARAM wParam, LPARAM lParam = 0) {
  return SendDlgItemMessage(app.hVoiceDlg, list, msg, wParam, lParam);
}

// The name comes from the string table, cut to the 63-character buffer.
void AddName(int16_t list, UINT stringId) {
  char name[kNameBuffer] = "";
  LoadString(app.hInstance, stringId, name, kNameBuffer);
  ListMessage(list, LB_ADDSTRING, 0, PointerParam(name));
}

// The instrument list shows group g's eight programs, none selected.
void ListGroup(int16_t group) {
  // The list is emptied first, so a group outside 0..15 leaves it empty.
  ListMessage(kInstrumentList, LB_RESETCONTENT, 0);
  if (group < 0 || group >= kGroups) return;
  for (int16_t item = 0; item < kGroupSize; ++item) {
    // Program p's name is string kInstrumentNames + p, e.g. group 2, item 3 is string
    // kInstrumentNames + 19.
    AddName(kInstrumentList, static_cast<UINT>(kInstrumentNames + group * kGroupSize + item));
  }
}

void InstrumentChosen() {
  const auto group = static_cast<int16_t>(ListMessage(kGroupList, LB_GETCURSEL, 0));
  const auto item = static_cast<int16_t>(ListMessage(kInstrumentList, LB_GETCURSEL, 0));
  // Either list without a selection (LB_GETCURSEL gives -1) ends here with nothing changed.
  if (group < 0 || item < 0) return;
  char name[kNameBuffer] = "";
  ListMessage(kInstrumentList, LB_GETTEXT, static_cast<WPARAM>(item), PointerParam(name));
  SetDlgItemText(app.hVoiceDlg, kCurrentVoice, name);
  // With an empty play list or no song only the name label changes; no channel gets the program.
  if (app.playListCount != 0 && app.loadedChunks > 0) {
    SetChannelVoice(app.currentChunk, static_cast<int16_t>(group * kGroupSize + item));
  }
}

}  // namespace

BOOL ShowVoiceDialog() { return ShowPanelDialog(app.hVoiceDlg, kVoiceTemplate, VoiceDlgProc); }

int16_t ShowVoice(int16_t program) {
  if (app.hVoiceDlg == 0) return 0;
  char name[kNameBuffer];
  InstrumentName(program, name);
  SetDlgItemText(app.hVoiceDlg, kCurrentVoice, name);
  const auto old = static_cast<int16_t>(ListMessage(kGroupList, LB_GETCURSEL, 0));
  // No program shows group 0, with nothing selected in it.
  const auto group = static_cast<int16_t>(program < 0 ? 0 : program / kGroupSize);
  ListMessage(kGroupList, LB_SETCURSEL, static_cast<WPARAM>(group));
  // The instrument list is refilled only when the group changes; refilling leaves no item
  // selected, which the next step then sets.
  if (group != old) ListGroup(group);
  // No program selects no instrument (-1 clears the selection).
  const auto item = static_cast<int16_t>(program < 0 ? -1 : program % kGroupSize);
  ListMessage(kInstrumentList, LB_SETCURSEL, static_cast<WPARAM>(item));
  return 1;
}

int16_t SetChannelVoice(int16_t chunk, int16_t program) {
  // The track dialog's program field shows p even when no channel is selected and nothing is
  // stored.
  SetDlgItemInt(app.hTrackDlg, kProgramNumber, static_cast<UINT>(program), FALSE);
  ChunkRecord* record = SongRecord(chunk);
  const int16_t channel = record != nullptr ? SelectedChannel(*record) : -1;
  if (channel < 0) return program;
  ChannelSettings& s = record->channels[channel];
  StoreShared(s.voice, program);
  // The override flag keeps the track's own program changes from replacing the chosen voice.
  StoreShared(s.override, 1);
  const int16_t out = OutputChannel(s, channel);
  char name[kNameBuffer];
  InstrumentName(program, name);
  // The label goes on the row of the channel's output channel, as rows stand for output channels.
  SetDlgItemText(app.hTrackDlg, static_cast<int16_t>(kFirstChannelLabel + out), name);
  SetDlgItemText(app.hTrackDlg, kInstrumentName, name);
  // The program is sent at once on the output channel, so it is heard without waiting for play.
  _SetVoice(out, program);
  return program;
}

BOOL VoiceDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      app.hVoiceDlg = dialog;
      RestorePlace(dialog, "InstrumentLeft", "InstrumentTop");
      // Group names are filled once at creation; the instrument list fills only once a group is
      // chosen.
      for (int16_t group = 0; group < kGroups; ++group) AddName(kGroupList, static_cast<UINT>(kGroupNames + group));
      return FALSE;
    case WM_MOVE:
    case WM_SIZE:
      SavePlace(dialog, "InstrumentLeft", "InstrumentTop");
      return FALSE;
    case WM_COMMAND: {
      const auto id = static_cast<int16_t>(wParam);
      // Only selection changes act; other list notifications are just consumed.
      const bool changed = HIWORD(static_cast<DWORD>(lParam)) == LBN_SELCHANGE;
      if (id == kGroupList) {
        if (changed) ListGroup(static_cast<int16_t>(ListMessage(kGroupList, LB_GETCURSEL, 0)));
        return TRUE;
      }
      if (id == kInstrumentList) {
        if (changed) InstrumentChosen();
        return TRUE;
      }
      if (id == kCloseButton) {
        DestroyWindow(dialog);
        // The handle is cleared at once; WM_DESTROY clears it too, but only while it still names
        // this dialog.
        app.hVoiceDlg = 0;
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:  // the window manager's close (title bar, Alt+F4) is Close
      DestroyWindow(dialog);
      app.hVoiceDlg = 0;
      return TRUE;
    case WM_DESTROY:
      if (app.hVoiceDlg == dialog) app.hVoiceDlg = 0;
      return FALSE;
    default:
      return FALSE;
  }
}
