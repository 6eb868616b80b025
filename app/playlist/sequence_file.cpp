// The sequence file's format (.vlq): each play-list entry's path and
// settings as lines of text that a user can read and edit. The reader is
// lenient about case, order and lines it does not know, and never writes
// outside its buffers.
#include <stdarg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/playlist/entry_settings.h"
#include "app/playlist/sequence_file.h"
#include "platform/base/text.h"

namespace {

// ---- Writing

__attribute__((format(printf, 2, 3))) void AppendLine(std::string& text, const char* format, ...) {
  char line[64];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length > 0) text.append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

void AppendChannelEntry(std::string& text, const ChannelEntry& e) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "Chunk%02dChan%02d", e.chunkNo, e.channelNo);
  AppendLine(text, "%sVoice=%d\r\n", prefix, e.voice);
  AppendLine(text, "%sOverride=%d\r\n", prefix, e.override);
  AppendLine(text, "%sVolume=%d\r\n", prefix, e.volume);
  AppendLine(text, "%sMute=%d\r\n", prefix, e.mute);
  AppendLine(text, "%sTranspose=%d\r\n", prefix, e.transpose);
  AppendLine(text, "%sXlate=%d\r\n", prefix, e.xlate);
}

// ---- Reading

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The decimal number at the start of the text (blanks, a sign, digits),
// kept to its low 16 bits; false when there are no digits.
bool ReadNumber(const char* text, uint16_t& value) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return false;
  uint32_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) number = (number * 10 + static_cast<uint32_t>(*text - '0')) & 0xFFFF;
  value = static_cast<uint16_t>(negative ? (0x10000 - number) & 0xFFFF : number);
  return true;
}

bool SameKey(const char* key, const char* name) { return vellato::base::sameName(key, name); }

// Keys of a section's own lines.
struct SectionField {
  const char* key;
  void (*set)(EntrySettings&, uint16_t value);
};
constexpr SectionField kSectionFields[] = {
    {"Chunks", [](EntrySettings& s, uint16_t v) { s.savedChunks = static_cast<int16_t>(v); }},
    {"TempoPercent", [](EntrySettings& s, uint16_t v) { s.savedTempoPercent = static_cast<int16_t>(v); }},
    {"Tempo", [](EntrySettings& s, uint16_t v) { s.savedTempo = static_cast<int16_t>(v); }},
    {"Transpose", [](EntrySettings& s, uint16_t v) { s.savedTranspose = static_cast<int16_t>(v); }},
    {"Volume", [](EntrySettings& s, uint16_t v) { s.savedVolume = static_cast<int16_t>(v); }},
    {"VolumeMode", [](EntrySettings& s, uint16_t v) { s.savedVolumeMode = v; }},
    {"SeqMode", [](EntrySettings& s, uint16_t v) { s.savedSeqMode = v; }},
    {"LoopFrom", [](EntrySettings& s, uint16_t v) { s.loopFrom = static_cast<int16_t>(v); }},
    {"LoopTo", [](EntrySettings& s, uint16_t v) { s.loopTo = static_cast<int16_t>(v); }},
    // More entries than the record holds cannot count.
    {"NumberEntries",
     [](EntrySettings& s, uint16_t v) {
       s.entryCount = std::clamp<int16_t>(static_cast<int16_t>(v), 0, kMaxChannelEntries);
     }},
};

// Keys of a channel entry's lines; each value is taken as a byte.
struct ChannelField {
  const char* key;
  void (*set)(ChannelEntry&, uint8_t value);
};
constexpr ChannelField kChannelFields[] = {
    {"Voice", [](ChannelEntry& e, uint8_t v) { e.voice = v; }},
    {"Override", [](ChannelEntry& e, uint8_t v) { e.override = v; }},
    {"Volume", [](ChannelEntry& e, uint8_t v) { e.volume = v; }},
    {"Mute", [](ChannelEntry& e, uint8_t v) { e.mute = v; }},
    {"Transpose", [](ChannelEntry& e, uint8_t v) { e.transpose = static_cast<int8_t>(v); }},
    {"Xlate", [](ChannelEntry& e, uint8_t v) { e.xlate = static_cast<int8_t>(v); }},
};

template <typename Field, size_t N>
const Field* FindField(const Field (&fields)[N], const char* key) {
  for (const Field& field : fields) {
    if (SameKey(key, field.key)) return &field;
  }
  return nullptr;
}

uint8_t LowByte(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The lines of one file, section by section, into the records the sink gives.
class SectionReader {
 public:
  explicit SectionReader(SequenceSink& sink) : sink_(sink) {}

  void take(const char* line) {
    if (line[0] == '[') {
      startSection(line + 1);
    } else if (record_ != nullptr) {
      keyLine(line);
    }
  }

  void finish() { leaveSection(); }

 private:
  void leaveSection() {
    if (inSection_) sink_.closeSection();
    inSection_ = false;
    record_ = nullptr;
  }

  void startSection(const char* text) {
    leaveSection();
    cursor_ = -1;
    // The section's path runs to the line's last "]", since a path may hold one.
    const char* end = std::strrchr(text, ']');
    const size_t length = end != nullptr ? static_cast<size_t>(end - text) : std::strlen(text);
    // A path the play list cannot hold is cut here, and a cut path names
    // another file: the section is skipped.
    if (length >= PATH_MAX) return;
    char path[PATH_MAX];
    vellato::base::copyText(path, sizeof path, std::string_view(text, length));
    record_ = sink_.openSection(path);
    inSection_ = true;
  }

  void keyLine(const char* line) {
    char key[kMaxKeyLetters + 1];
    const char* rest = NextKey(line, key);
    if (SameKey(key, "Chunk")) {
      chunkLine(rest);
      return;
    }
    uint16_t value = 0;
    const SectionField* field = FindField(kSectionFields, key);
    if (field != nullptr && ReadNumber(rest, value)) field->set(*record_, value);
  }

  // "Chunk" n, then "Mute", or "Chan" c and a field.
  void chunkLine(const char* rest) {
    uint16_t chunk = 0;
    if (!ReadNumber(rest, chunk) || chunk >= kChunkSlots) return;
    char key[kMaxKeyLetters + 1];
    rest = NextKey(rest, key);
    uint16_t value = 0;
    if (SameKey(key, "Mute")) {
      if (ReadNumber(rest, value)) record_->savedChunkMute[chunk] = LowByte(value);
      return;
    }
    uint16_t channel = 0;
    if (!SameKey(key, "Chan") || !ReadNumber(rest, channel) || channel > 15) return;
    rest = NextKey(rest, key);
    const ChannelField* field = FindField(kChannelFields, key);
    if (field != nullptr && !ReadNumber(rest, value)) return;
    ChannelEntry* entry = moveCursor(LowByte(chunk), LowByte(channel));
    if (entry != nullptr && field != nullptr) field->set(*entry, LowByte(value));
  }

  // Lines with one chunk-and-channel prefix fill one entry; another prefix
  // starts the next. Past the last entry the record holds, lines are skipped.
  ChannelEntry* moveCursor(uint8_t chunk, uint8_t channel) {
    int next = 0;
    if (cursor_ >= 0) {
      const ChannelEntry& current = record_->entries[cursor_];
      next = current.chunkNo == chunk && current.channelNo == channel ? cursor_ : cursor_ + 1;
    }
    if (next >= kMaxChannelEntries) return nullptr;
    cursor_ = next;
    ChannelEntry& entry = record_->entries[cursor_];
    entry.chunkNo = chunk;
    entry.channelNo = channel;
    return &entry;
  }

  SequenceSink& sink_;
  EntrySettings* record_ = nullptr;
  bool inSection_ = false;
  int cursor_ = -1;
};

}  // namespace

bool SequencePathKept(std::string_view path) {
  // The reader ends a line at LF and drops every CR.
  return path.size() < PATH_MAX && path.find_first_of("\r\n") == std::string_view::npos;
}

bool AppendSequenceSection(std::string& text, const char* path, const EntrySettings& s) {
  if (path == nullptr || !SequencePathKept(path)) return false;
  text += '[';
  text += path;
  text += "]\r\n";
  AppendLine(text, "Chunks=%d\r\n", s.savedChunks);
  AppendLine(text, "TempoPercent=%d\r\n", s.savedTempoPercent);
  AppendLine(text, "Tempo=%d\r\n", s.savedTempo);
  AppendLine(text, "Transpose=%d\r\n", s.savedTranspose);
  AppendLine(text, "Volume=%d\r\n", s.savedVolume);
  AppendLine(text, "VolumeMode=%d\r\n", s.savedVolumeMode);
  AppendLine(text, "SeqMode=%d\r\n", s.savedSeqMode);
  // Only an entry with a loop has these keys; older readers skip them.
  if (s.loopFrom > 0 && s.loopTo >= s.loopFrom) {
    AppendLine(text, "LoopFrom=%d\r\n", s.loopFrom);
    AppendLine(text, "LoopTo=%d\r\n", s.loopTo);
  }
  for (int k = 0; k < kChunkSlots; ++k) {
    if (s.savedChunkMute[k] != 0) AppendLine(text, "Chunk%02dMute=1\r\n", k);
  }
  AppendLine(text, "NumberEntries=%d\r\n", s.entryCount);
  const int16_t count = std::clamp<int16_t>(s.entryCount, 0, kMaxChannelEntries);
  for (int16_t i = 0; i < count; ++i) AppendChannelEntry(text, s.entries[i]);
  text += "\r\n\r\n";
  return true;
}

int16_t ReadTextLine(std::string_view& text, char* line, size_t room) {
  const size_t end = text.find('\n');
  const bool ended = end != std::string_view::npos;
  const std::string_view whole = text.substr(0, end);
  text.remove_prefix(ended ? end + 1 : text.size());
  size_t length = 0;
  for (char byte : whole) {
    if (byte == '\r') continue;
    if (length + 1 < room) line[length++] = byte;  // what does not fit is cut
  }
  if (room > 0) line[length] = '\0';
  return length == 0 && !ended ? -1 : static_cast<int16_t>(std::min<size_t>(length, INT16_MAX));
}

const char* NextKey(const char* text, char (&key)[kMaxKeyLetters + 1]) {
  key[0] = '\0';
  if (text == nullptr) return nullptr;
  while (*text != '\0' && !IsAsciiLetter(*text)) ++text;
  size_t length = 0;
  for (; IsAsciiLetter(*text); ++text) {
    if (length < kMaxKeyLetters) key[length++] = *text;
  }
  key[length] = '\0';
  if (*text == '=') ++text;
  return *text != '\0' ? text : nullptr;
}

void ReadSequenceSections(std::string_view text, SequenceSink& sink) {
  char line[kSequenceLineBytes];
  SectionReader reader(sink);
  while (ReadTextLine(text, line, sizeof line) != -1) reader.take(line);
  reader.finish();
}
