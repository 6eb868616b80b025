// The play list as a sequence file: Save writes every entry with its
// settings; a sequence file opened is appended to the play list.
#include <errno.h>

#include <string>

#include "app/app.h"
#include "app/playlist/added_files.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "app/playlist/play_list_sink.h"
#include "app/playlist/sequence_file.h"
#include "platform/files/atomic_file.h"
#include "platform/files/user_file.h"

int16_t WriteSequenceFile(const char* path, int* error) {
  if (app.settingsEntry != -1) CaptureEntrySettings(app.settingsEntry);
  const std::string target = path;
  std::string text;
  for (int16_t i = 0; i < app.playListCount; ++i) {
    const LockedEntry settings(i);
    static const EntrySettings kNeverSaved{};
    AppendSequenceSection(text, EntryPath(i).c_str(), settings ? *settings : kNeverSaved);
  }
  int failure = EFBIG;  // a file the reader would refuse is not written
  if (text.size() <= kMaxSequenceFileBytes && vellato::replaceFileAtomically(target, text, &failure)) return 1;
  if (error != nullptr) *error = failure;
  return 0;
}

int16_t ReadSequenceFile(const char* path, AddedFiles* added) {
  std::string text;
  if (vellato::files::readWholeFile(path, text, kMaxSequenceFileBytes) != vellato::files::ReadResult::Read) return 0;
  AddedFiles own;
  {
    PlayListSink sink(added != nullptr ? *added : own);
    ReadSequenceSections(text, sink);
  }
  // The loaded entry's changes go back into it before the first entry loads.
  if (_TestPlay() == 0 && app.settingsEntry != -1) CaptureEntrySettings(app.settingsEntry);
  SelectPlayListEntry(-1);
  own.tellRefusals(app.hPanel);
  return 1;
}
