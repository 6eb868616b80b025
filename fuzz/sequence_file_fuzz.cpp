// Reads the input as a sequence file and checks the reader's promises: every
// section it opens is left, every path fits the play list, every record stays
// within its ranges, and what the writer writes of the records reads back as
// the records the format can carry.
#include <string>

#include "app/playlist/entry_settings.h"
#include "app/playlist/sequence_file.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/sequence_records.h"

using vellato::fuzz::readSections;
using vellato::fuzz::require;
using vellato::fuzz::Section;
using vellato::fuzz::Sections;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sections first;
  readSections(std::string_view(reinterpret_cast<const char*>(data), size), first);
  std::string text;
  for (const Section& s : first.read) {
    require(s.path.size() < PATH_MAX, "a path fits the play list");
    require(s.path.find_first_of("\r\n") == std::string::npos, "a path holds no line end");
    require(s.settings.entryCount >= 0 && s.settings.entryCount <= kMaxChannelEntries, "a count the record holds");
    for (const ChannelEntry& e : s.settings.entries) {
      require(e.chunkNo < kChunkSlots && e.channelNo <= 15, "entries name a chunk and a channel that exist");
    }
    require(AppendSequenceSection(text, s.path.c_str(), s.settings), "every path read is written");
  }

  Sections second;
  readSections(text, second);
  require(second.read.size() == first.read.size(), "every section written reads back");
  for (size_t i = 0; i < first.read.size(); ++i) {
    require(second.read[i].path == first.read[i].path, "a path reads back as written");
    require(second.read[i].settings == vellato::fuzz::writtenRecord(first.read[i].settings),
            "settings read back as written");
  }
  return 0;
}
