// Loading a Standard MIDI File: every chunk read whole into its own block,
// then each track scanned once for its channels, programs, end and signatures.
#include <string.h>

#include <atomic>
#include <new>

#include "library/frame/debug_flag.h"
#include "library/frame/library_lock.h"
#include "library/song/chunk_data.h"
#include "library/song/chunk_stream.h"
#include "library/song/measures.h"
#include "library/song/song_model.h"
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

// False when fewer than 8 bytes are left or the tag is neither "MThd" nor "MTrk".
bool readChunkHeader(HFILE file, ChunkHeader& header) {
  char tag[4];
  uint8_t length[4];
  if (_lread(file, tag, 4) != 4 || _lread(file, length, 4) != 4) return false;
  const LONG offset = _llseek(file, 0, 1);
  if (offset < 0) return false;
  if (memcmp(tag, "MThd", 4) == 0) {
    header.kind = kHeaderKind;
  } else if (memcmp(tag, "MTrk", 4) == 0) {
    header.kind = kTrackKind;
  } else {
    return false;
  }
  header.dataOffset = static_cast<uint32_t>(offset);
  header.dataLength = (uint32_t{length[0]} << 24) | (uint32_t{length[1]} << 16) | (uint32_t{length[2]} << 8) | length[3];
  return true;
}

// One block holding the chunk's data, or 0. A chunk that runs past the end of
// the file is refused before anything is allocated.
HGLOBAL loadChunkData(HFILE file, const ChunkHeader& header, LONG fileSize) {
  if (fileSize >= 0 && header.dataLength > static_cast<uint32_t>(fileSize) - header.dataOffset) return 0;
  const HGLOBAL block = allocateChunkData(header.dataLength);
  if (block == 0) return 0;
  const auto offset = static_cast<LONG>(header.dataOffset);
  if (offset < 0 || _llseek(file, offset, 0) != offset ||
      _lread(file, chunkDataAddress(block), header.dataLength) != header.dataLength) {
    freeChunkData(block);
    return 0;
  }
  return block;
}

// The file's size, leaving its position where it was; -1 when unknown.
LONG fileSizeOf(HFILE file) {
  const LONG here = _llseek(file, 0, 1);
  if (here < 0) return -1;
  const LONG size = _llseek(file, 0, 2);
  if (_llseek(file, here, 0) != here) return -1;
  return size;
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
  while (AdvanceChunk(chunk)) {
    // Status 0 (no status byte met yet) is not a channel message.
    if (record.status >= 0x80 && record.status < 0xF0) {
      ChannelSettings& channel = record.channels[record.status & 0x0F];
      std::atomic_ref<int16_t>(channel.used).store(1, std::memory_order_relaxed);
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
}

}  // namespace
}  // namespace tonekit

extern "C" int16_t _ReadMid(HFILE file) {
  using namespace tonekit;
  LibraryLock lock;
  // A song still loaded is released here rather than lost.
  releaseSong();
  SongModel& model = song();
  model.songEndTick = 0;
  model.format = model.trackCount = model.division = 0;
  resetTimeSignatures();

  const LONG fileSize = fileSizeOf(file);
  int16_t count = 0;
  // A file of more than 75 chunks: the first 75 are the song.
  while (count < kChunkSlots) {
    ChunkHeader header{};
    if (!readChunkHeader(file, header)) break;
    ChunkRecord* record = makeRecord();
    if (record == nullptr) return 0;
    model.chunkTable[count] = record;
    record->kind = header.kind;
    record->dataOffset = header.dataOffset;
    record->dataLength = header.dataLength;
    const HGLOBAL block = loadChunkData(file, header, fileSize);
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
}

extern "C" void _CloseMid(void) {
  tonekit::LibraryLock lock;
  tonekit::releaseSong();
}
