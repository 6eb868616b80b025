// The MIDI file chooser, which adds each confirmed file to the play list
// while it stays open, and the save choosers for sequence files and renders.

#include <string>

#include "app/app.h"
#include "app/playlist/added_files.h"
#include "app/playlist/file_choosers.h"
#include "app/resources/resources.h"
#include "platform/choosers/file_chooser.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

// Filter pairs, each text ending in a zero byte, and one more at the end.
const std::string kMidiFilter = std::string("Midi Files") + '\0' + kMidiFilePatterns + '\0' + "Vellato Sequence" +
                                '\0' + kSequenceFilePattern + '\0';
const std::string kSequenceFilter = std::string("Vellato Sequence") + '\0' + kSequenceFilePattern + '\0';
constexpr char kRenderFilter[] = "Wave Files\0*.wav\0FLAC Files\0*.flac\0";
constexpr char kSoundFontFilter[] = "SoundFonts\0*.sf2;*.sf3\0";

// A chooser's request over the caller's buffer of PATH_MAX bytes, with room
// for the file title that the chooser fills and the program does not use.
struct ChooserRequest {
  ChooserRequest(char* file, HWND owner, const char* filter, const char* title, DWORD flags) {
    request.hwndOwner = owner;
    request.lpstrFilter = filter;
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = PATH_MAX;
    request.lpstrFileTitle = fileTitle;
    request.nMaxFileTitle = sizeof fileTitle;
    request.lpstrTitle = title;
    request.Flags = flags;
  }
  char fileTitle[256] = {};
  OPENFILENAME request{};
};

}  // namespace

UINT FileChooserHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemText(dialog, IDCANCEL, "D&one");
    return 1;
  }
  if (msg != app.fileOkMsg || app.fileOkMsg == 0) return 0;
  const auto* request = static_cast<const OPENFILENAME*>(ParamPointer(lParam));
  const LRESULT k = SendDlgItemMessage(dialog, kSelectedFiles, LB_ADDSTRING, 0,
                                       PointerParam(request->lpstrFile + request->nFileOffset));
  AddedFiles added;
  if (added.addFile(request->lpstrFile)) {
    SendDlgItemMessage(dialog, kSelectedFiles, LB_SETCURSEL, static_cast<WPARAM>(k), 0);
    ++app.filesAdded;
  } else {
    SendDlgItemMessage(dialog, kSelectedFiles, LB_DELETESTRING, static_cast<WPARAM>(k), 0);
  }
  added.tellRefusals(dialog);
  return 1;  // refused: the chooser stays open for the next file
}

int16_t ChooseMidiFiles(char* file, HWND owner) {
  app.fileOkMsg = static_cast<uint16_t>(RegisterWindowMessage(FILEOKSTRING));
  ChooserRequest chooser(file, owner, kMidiFilter.c_str(), "Select MIDI File(s) to Open",
                         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK);
  chooser.request.hInstance = app.hInstance;
  chooser.request.lpfnHook = FileChooserHook;
  chooser.request.lpTemplateName = MAKEINTRESOURCE(kChooserTemplate);
  app.filesAdded = 0;
  GetOpenFileName(&chooser.request);  // the hook refuses every name: only D&one ends it
  return app.filesAdded != 0 ? 1 : 0;
}

int16_t ChooseSequenceFile(char* file, HWND owner) {
  ChooserRequest chooser(file, owner, kSequenceFilter.c_str(),
                         "Save Vellato Sequence To:", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
  return GetSaveFileName(&chooser.request) ? 1 : 0;
}

int16_t ChooseRenderFile(char* file, HWND owner) {
  ChooserRequest chooser(file, owner, kRenderFilter, "Render To:", OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
  chooser.request.lpstrDefExt = "wav";
  return GetSaveFileName(&chooser.request) ? 1 : 0;
}

int16_t ChooseSoundFontFile(char* file, HWND owner, const char* startFolder, const char* places) {
  ChooserRequest chooser(file, owner, kSoundFontFilter, "Choose a SoundFont", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  chooser.request.lpstrInitialDir = startFolder;
  chooser.request.lpstrPlaces = places;
  return GetOpenFileName(&chooser.request) ? 1 : 0;
}
