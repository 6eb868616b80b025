#pragma once
#include <optional>

#include "app/playlist/added_files.h"
#include "app/playlist/entry_settings.h"
#include "app/playlist/play_list.h"
#include "app/playlist/sequence_file.h"

// The sequence reader's sink into the play list: each section becomes an
// entry whose settings count as saved; what the play list refuses goes to
// `added`.
class PlayListSink final : public SequenceSink {
 public:
  explicit PlayListSink(AddedFiles& added) : added_(added) {}
  EntrySettings* openSection(const char* path) override;
  void closeSection() override { locked_.reset(); }

 private:
  AddedFiles& added_;
  std::optional<LockedEntry> locked_;
};
