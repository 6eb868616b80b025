// Reads the input as a sequence file and checks the reader's promises: every
// section it opens is left, every path fits the play list, every record stays
// within its ranges, and what the writer writes of the records reads back as
// the records the format can carry.
#include <string.h>

#include <deque>
#include <string>

#include "app/playlist/playlist.h"
#include "fuzz/support/fuzz_input.h"

namespace {

using vellato::fuzz::require;

struct Section {
  std::string path;
  EntrySettings settings{};
};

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

bool readSections(const uint8_t* data, size_t size, Sections& sections) {
  const HFILE file = vellato::fuzz::openInput(data, size);
  if (file == HFILE_ERROR) return false;
  ReadSequenceSections(file, sections);
  _lclose(file);
  require(sections.open == 0, "every section is left at the end");
  return true;
}

// What the file holds of a record: mutes as 1, the counted entries only, and
// one entry for each run of entries of one chunk and channel (their lines
// read back into one entry, the last one's values in it).
EntrySettings written(const EntrySettings& s) {
  EntrySettings kept = s;
  for (uint8_t& mute : kept.savedChunkMute) mute = mute != 0 ? 1 : 0;
  int runs = 0;
  for (int i = 0; i < kept.entryCount; ++i) {
    const ChannelEntry& e = s.entries[i];
    const bool sameRun = runs > 0 && kept.entries[runs - 1].chunkNo == e.chunkNo &&
                         kept.entries[runs - 1].channelNo == e.channelNo;
    kept.entries[sameRun ? runs - 1 : runs++] = e;
  }
  for (int i = runs; i < kMaxChannelEntries; ++i) kept.entries[i] = ChannelEntry{};
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sections first;
  if (!readSections(data, size, first)) return 0;
  std::string text;
  for (const Section& s : first.read) {
    require(s.path.size() < PATH_MAX, "a path fits the play list");
    require(s.path.find_first_of("\r\n") == std::string::npos, "a path holds no line end");
    require(s.settings.entryCount >= 0 && s.settings.entryCount <= kMaxChannelEntries, "a count the record holds");
    for (const ChannelEntry& e : s.settings.entries) {
      require(e.chunkNo < kChunkSlots && e.channelNo <= 15, "entries name a chunk and a channel that exist");
    }
    AppendSequenceSection(text, s.path.c_str(), s.settings);
  }

  Sections second;
  if (!readSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), second)) return 0;
  require(second.read.size() == first.read.size(), "every section written reads back");
  for (size_t i = 0; i < first.read.size(); ++i) {
    require(second.read[i].path == first.read[i].path, "a path reads back as written");
    require(second.read[i].settings == written(first.read[i].settings), "settings read back as written");
  }
  return 0;
}
