// The ring of text lines: text events and debug lines stored by the sequencer
// (timer thread) and the program's thread, taken one at a time on the program's
// thread. Every put and take runs under the library lock, so lines never mix.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <memory>

namespace tonekit {

// A line of at most 129 characters and its terminator.
inline constexpr size_t kTextLineBytes = 130;

// printf-style into a line buffer; a longer line is cut at 129 characters.
void formatLine(char (&line)[kTextLineBytes], const char* format, ...) __attribute__((format(printf, 2, 3)));

class MessageRing {
 public:
  static constexpr uint16_t kRingSize = 30000;

  // Creates the zero-filled block once; a failed allocation disables the ring.
  // Does nothing once a block was ever made (so a terminated ring stays off).
  void init();
  // Disables the ring for the rest of the library's life and frees its block.
  void term();
  // Stores a zero-terminated line whole; when the ring fills up, the line is
  // cut so that its last fitting character becomes its terminator, or dropped.
  // Nothing stored and not yet taken is ever overwritten.
  void put(const char* line);
  // Takes the oldest line; false when the ring is empty or disabled.
  bool take(char (&line)[kTextLineBytes]);

  int16_t readIndex() const { return readIndex_; }
  int16_t writeIndex() const { return writeIndex_; }
  uint16_t size() const { return size_; }

 private:
  uint16_t next(int16_t index) const;
  uint16_t previous(int16_t index) const;

  std::unique_ptr<char[]> buffer_;
  bool created_ = false;
  uint16_t size_ = 0;
  // Both -1 when disabled, else 0..size_-1. The ring is empty when they are
  // equal; writeIndex_ never reaches readIndex_ from behind, so one byte always
  // stays free and a full ring holds size_-1 bytes of lines and terminators.
  int16_t readIndex_ = 0;
  int16_t writeIndex_ = 0;
};

MessageRing& messageRing();

}  // namespace tonekit
