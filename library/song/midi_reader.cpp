// Loading a Standard MIDI File: every chunk read whole into its own block,
// then each track scanned once for its channels, programs, end and signatures.
#include <string.h>

#include <atomic>
#include <new>

#include "library/frame/library_lock.h"
#include "library/song/chunk_data.h"
#include "library/song/chunk_stream.h"
#include "library/song/measures.h"
#include "library/song/song_model.h"
#include "library/song/text_lines.h"
#include "library/tonekit.h"
#include "platform/files/file.h"

namespace tonekit {
namespace {

constexpr uint8_t kTimeSignatureMeta = 0x58;

struct ChunkHeader {
  uint8_t kind;
  uint32_t dataOffset;
  uint32_t dataLength;
};

// The open file with the position the reader has reached, so that reading a
// chunk costs two reads and no seek.
struct SongFile {
  HFILE handle;
  LONG position;  // -1: unknown
  LONG size;      // -1: unknown
};

SongFile openedAt(HFILE handle) {
  SongFile file{handle, _llseek(handle, 0, 1), -1};
  if (file.position < 0) return file;
  file.size = _llseek(handle, 0, 2);
  if (_llseek(handle, file.position, 0) != file.position) file.size = -1;
  return file;
}

// False when fewer than 8 bytes are left or the tag is neither "MThd" nor "MTrk".
bool readChunkHeader(SongFile& file, ChunkHeader& header) {
  uint8_t bytes[8];
  if (file.position < 0) return false;
  // At the known end there is nothing to read: no call is made for it.
  if (file.size >= 0 && file.size - file.position < 8) return false;
  if (_lread(file.handle, bytes, 8) != 8) return false;
  file.position += 8;
  if (memcmp(bytes, "MThd", 4) == 0) {
    header.kind = kHeaderKind;
  } else if (memcmp(bytes, "MTrk", 4) == 0) {
    header.kind = kTrackKind;
  } else {
    return false;
  }
  header.dataOffset = static_cast<uint32_t>(file.position);
  header.dataLength = (uint32_t{bytes[4]} << 24) | (uint32_t{bytes[5]} << 16) | (uint32_t{bytes[6]} << 8) | bytes[7];
  return true;
}

// One block holding the chunk's data, or 0. A chunk that runs past the end of
// the file is refused before anything is allocated.
HGLOBAL loadChunkData(SongFile& file, const ChunkHeader& header) {
  if (file.size >= 0 && header.dataLength > static_cast<uint32_t>(file.size) - header.dataOffset) return 0;
  const auto offset = static_cast<LONG>(header.dataOffset);
  if (offset < 0) return 0;
  if (file.position != offset && _llseek(file.handle, offset, 0) != offset) return 0;
  file.position = -1;
  const HGLOBAL block = allocateChunkData(header.dataLength);
  if (block == 0) return 0;
  if (_lread(file.handle, chunkDataAddress(block), header.dataLength) != header.dataLength) {
    freeChunkData(block);
    return 0;
  }
  file.position = static_cast<LONG>(static_cast<uint32_t>(offset) + header.dataLength);
  return block;
}

ChunkRecord* makeRecord() {
  auto* record = new (std::nothrow) ChunkRecord{};
  if (record == nullptr) return nullptr;
  for (ChannelSettings& channel : record->channels) {
    channel.voice = -1;
    channel.volume = 100;
    channel.xlate = -1;
  }
  return record;
}

void scanChunk(int16_t chunk) {
  if (_OpenChunk(chunk) != 1) {
    CloseChunk(chunk);
    return;
  }
  ChunkRecord& record = *chunkAt(chunk);
  SongModel& model = song();
  while (advanceRecord(record)) {
    // Status 0 (no status byte met yet) is not a channel message.
    if (record.status >= 0x80 && record.status < 0xF0) {
      ChannelSettings& channel = record.channels[record.status & 0x0F];
      std::atomic_ref<int16_t> used(channel.used);
      if (used.load(std::memory_order_relaxed) != 1) used.store(1, std::memory_order_relaxed);
      if ((record.status & 0xF0) == 0xC0) {
        std::atomic_ref<int16_t>(channel.voice).store(record.eventData[0], std::memory_order_relaxed);
      }
    } else if (record.status == 0xFF && record.metaType == kTimeSignatureMeta && record.eventLength >= 2) {
      addTimeSignatureAtLoad(record.tick, record.eventData[0], record.eventData[1]);
    }
    if (record.tick > model.songEndTick) model.songEndTick = record.tick;
  }
}

void releaseSong() {
  SongModel& model = song();
  for (int16_t i = 0; i < kChunkSlots; ++i) {
    ChunkRecord* record = model.chunkTable[i];
    if (record == nullptr) continue;
    CloseChunk(i);
    freeChunkData(record->dataHandle);
    delete record;
    model.chunkTable[i] = nullptr;
  }
  model.chunkCount = 0;
  model.loopFrom = model.loopTo = 0;
}

}  // namespace
}  // namespace tonekit

extern "C" int16_t _ReadMid(HFILE file) {
  return tonekit::locked(0, [&]() -> int16_t {
    using namespace tonekit;
    // A song still loaded is released here rather than lost.
    releaseSong();
    SongModel& model = song();
    model.songEndTick = 0;
    model.loopFrom = model.loopTo = 0;
    model.format = model.trackCount = model.division = 0;
    resetTimeSignatures();

    SongFile songFile = openedAt(file);
    int16_t count = 0;
    // A file of more than 75 chunks: the first 75 are the song.
    while (count < kChunkSlots) {
      ChunkHeader header{};
      if (!readChunkHeader(songFile, header)) break;
      ChunkRecord* record = makeRecord();
      if (record == nullptr) return 0;
      model.chunkTable[count] = record;
      record->kind = header.kind;
      record->dataOffset = header.dataOffset;
      record->dataLength = header.dataLength;
      const HGLOBAL block = loadChunkData(songFile, header);
      if (block == 0) {
        record->kind = 0;
        record->dataOffset = 0;
        record->dataLength = 0;
        break;
      }
      record->dataHandle = block;
      scanChunk(count);
      ++count;
    }
    model.chunkCount = count;
    debugLine(-1, "Midi Open - Chunks : %d", count);
    debugLine(-1, "Midi Open - Time Signature Changes : %d", timeSigCount());
    return count;
  });
}

extern "C" void _CloseMid(void) {
  tonekit::locked([&] { tonekit::releaseSong(); });
}
