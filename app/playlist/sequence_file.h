// The sequence file's format (.vlq), apart from the play list, for the
// play list's reader and writer, the reader's fuzzer and its benchmark.
#pragma once
#include <limits.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

#include "app/playlist/entry_settings.h"

// A sequence file larger than this is refused as an unreadable one is. A
// play list as full as it gets, each entry with the channels of a General
// MIDI song, takes about half of it.
inline constexpr size_t kMaxSequenceFileBytes = size_t{32} << 20;

// A line of the file ends at LF or at the end; CR bytes are dropped. A line
// that holds a section of the longest path the play list takes fits.
inline constexpr size_t kSequenceLineBytes = PATH_MAX + 2;
// Takes one line of `text` into `line` (room bytes, terminated), cutting
// what does not fit, and moves `text` past it: the line's length, or -1 at
// the end of the text when the line is empty.
int16_t ReadTextLine(std::string_view& text, char* line, size_t room);
// Letters a key holds (more are cut); the buffer NextKey fills has one more byte.
inline constexpr size_t kMaxKeyLetters = 31;
// Takes the next run of ASCII letters of `text` into `key` (case kept) and
// skips one "=" after it: the rest of the text, or nullptr when nothing follows.
const char* NextKey(const char* text, char (&key)[kMaxKeyLetters + 1]);

// The format apart from the play list, for the reader's fuzzer and benchmark.
// The sink gets a record for every section the reader opens (nullptr: skip
// the section's lines) and is told when the reader leaves it.
class SequenceSink {
 public:
  virtual EntrySettings* openSection(const char* path) = 0;
  virtual void closeSection() = 0;

 protected:
  ~SequenceSink() = default;
};
void ReadSequenceSections(std::string_view text, SequenceSink& sink);
// Whether a path reads back from a sequence file as written: shorter than
// PATH_MAX and without a line break.
bool SequencePathKept(std::string_view path);
// One section as the writer writes it: the "[path]" line, the settings, two
// empty lines. False, appending nothing, for a path that would not read back.
bool AppendSequenceSection(std::string& text, const char* path, const EntrySettings& settings);
