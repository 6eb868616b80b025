// Shared by the sequence-file fuzzers: the sections a read gives, and what
// a sequence file keeps of a play-list entry's record.
#pragma once
#include <deque>
#include <string>
#include <string_view>

#include "app/playlist/entry_settings.h"
#include "app/playlist/sequence_file.h"
#include "fuzz/support/fuzz_input.h"

namespace vellato::fuzz {

struct Section {
  std::string path;
  EntrySettings settings{};
};

// Every section the reader opens, each into a zero record; checks that the
// reader leaves each before it opens the next.
class Sections final : public SequenceSink {
 public:
  EntrySettings* openSection(const char* path) override {
    require(open == 0, "the previous section is left before the next opens");
    ++open;
    read.push_back({path, EntrySettings{}});
    return &read.back().settings;
  }
  void closeSection() override {
    require(open == 1, "only an open section is left");
    --open;
  }

  std::deque<Section> read;
  int open = 0;
};

inline void readSections(std::string_view text, Sections& sections) {
  ReadSequenceSections(text, sections);
  require(sections.open == 0, "every section is left at the end");
}

// The record as it reads back from what the writer writes of it: no saved
// mark (the reader's sink sets that), mutes as 1, the counted entries only,
// and one entry for each run of entries of one chunk and channel (their
// lines read back into one entry, the last one's values in it).
inline EntrySettings writtenRecord(const EntrySettings& s) {
  EntrySettings kept = s;
  kept.savedFlag = 0;
  for (uint8_t& mute : kept.savedChunkMute) mute = mute != 0 ? 1 : 0;
  int runs = 0;
  for (int i = 0; i < kept.entryCount; ++i) {
    const ChannelEntry& e = s.entries[i];
    const bool sameRun =
        runs > 0 && kept.entries[runs - 1].chunkNo == e.chunkNo && kept.entries[runs - 1].channelNo == e.channelNo;
    kept.entries[sameRun ? runs - 1 : runs++] = e;
  }
  for (int i = runs; i < kMaxChannelEntries; ++i) kept.entries[i] = ChannelEntry{};
  return kept;
}

}  // namespace vellato::fuzz
