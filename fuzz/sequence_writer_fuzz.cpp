// Writes arbitrary play-list entries (any path, any record the program can
// hold) as a sequence file and checks the writer's promise: a path it cannot
// keep is refused cleanly, writing nothing; everything else reads back as
// written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/playlist/entry_settings.h"
#include "app/playlist/sequence_file.h"
#include "fuzz/support/sequence_records.h"

namespace {

using vellato::fuzz::readSections;
using vellato::fuzz::require;
using vellato::fuzz::Sections;
using vellato::fuzz::writtenRecord;

// A record within what the program holds: a count the record has room for,
// entries that name a chunk and a channel that exist.
EntrySettings recordFrom(FuzzedDataProvider& data) {
  EntrySettings s{};
  const std::vector<uint8_t> bytes = data.ConsumeBytes<uint8_t>(sizeof s);
  if (!bytes.empty()) std::memcpy(&s, bytes.data(), bytes.size());
  s.entryCount = static_cast<int16_t>(data.ConsumeIntegralInRange<int>(0, kMaxChannelEntries));
  for (ChannelEntry& e : s.entries) {
    e.chunkNo = static_cast<uint8_t>(e.chunkNo % kChunkSlots);
    e.channelNo = static_cast<uint8_t>(e.channelNo % 16);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::vector<vellato::fuzz::Section> written;
  std::string text;
  while (data.remaining_bytes() > 0 && written.size() < 64) {
    // Paths of any bytes but zero, which no C path holds; lengths up to past PATH_MAX.
    std::string path = data.ConsumeRandomLengthString(PATH_MAX + 16);
    path.resize(std::strlen(path.c_str()));
    if (data.ConsumeBool()) path.append(PATH_MAX - std::min<size_t>(path.size(), PATH_MAX), '/');
    const EntrySettings settings = recordFrom(data);
    const std::string before = text;
    const bool kept = AppendSequenceSection(text, path.c_str(), settings);
    require(kept == SequencePathKept(path), "only a path that cannot be kept is refused");
    require(kept == (path.size() < PATH_MAX && path.find_first_of("\r\n") == std::string::npos),
            "a path is kept unless it is too long or holds a line break");
    if (!kept) {
      require(text == before, "a refused entry writes nothing");
      continue;
    }
    written.push_back({path, settings});
  }
  Sections back;
  readSections(text, back);
  require(back.read.size() == written.size(), "every entry written reads back");
  for (size_t i = 0; i < written.size(); ++i) {
    require(back.read[i].path == written[i].path, "a path reads back as written");
    require(back.read[i].settings == writtenRecord(written[i].settings), "a record reads back as written");
  }
  return 0;
}
