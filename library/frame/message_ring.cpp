#include "library/frame/message_ring.h"

#include <stdarg.h>
#include <stdio.h>

#include <new>

namespace tonekit {

MessageRing& messageRing() {
  static MessageRing ring;
  return ring;
}

void formatLine(char (&line)[kTextLineBytes], const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(line, kTextLineBytes, format, args);
  va_end(args);
}

uint16_t MessageRing::next(int16_t index) const {
  const auto following = static_cast<uint16_t>(index + 1);
  return following == size_ ? 0 : following;
}

uint16_t MessageRing::previous(int16_t index) const {
  return index == 0 ? static_cast<uint16_t>(size_ - 1) : static_cast<uint16_t>(index - 1);
}

void MessageRing::init() {
  if (created_) return;
  created_ = true;
  buffer_.reset(new (std::nothrow) char[kRingSize]());
  if (!buffer_) {
    readIndex_ = writeIndex_ = -1;
    return;
  }
  size_ = kRingSize;
}

void MessageRing::term() {
  readIndex_ = writeIndex_ = -1;
  buffer_.reset();
}

void MessageRing::put(const char* line) {
  if (writeIndex_ < 0 || !buffer_) return;
  for (size_t i = 0;; ++i) {
    const char c = line[i];
    buffer_[writeIndex_] = c;
    writeIndex_ = static_cast<int16_t>(next(writeIndex_));
    if (writeIndex_ == readIndex_) break;  // full: cut below
    if (c == '\0') return;                 // stored whole
  }
  // Cut: the last stored byte is given up and the one before it becomes the
  // terminator, which leaves writeIndex_ one byte behind readIndex_.
  writeIndex_ = static_cast<int16_t>(previous(previous(writeIndex_)));
  buffer_[writeIndex_] = '\0';
  writeIndex_ = static_cast<int16_t>(next(writeIndex_));
}

bool MessageRing::take(char (&line)[kTextLineBytes]) {
  if (writeIndex_ < 0 || !buffer_ || readIndex_ == writeIndex_) return false;
  size_t length = 0;
  for (;;) {
    const char c = buffer_[readIndex_];
    // Stored lines fit the buffer; the bound only guards against a damaged ring.
    if (length < kTextLineBytes - 1) line[length++] = c;
    if (c == '\0') break;
    readIndex_ = static_cast<int16_t>(next(readIndex_));
    if (readIndex_ == writeIndex_) break;
  }
  line[length < kTextLineBytes ? length : kTextLineBytes - 1] = '\0';
  if (readIndex_ != writeIndex_) readIndex_ = static_cast<int16_t>(next(readIndex_));
  return true;
}

}  // namespace tonekit
