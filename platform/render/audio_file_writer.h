// An audio file of interleaved stereo samples, written with libsndfile
// (loaded when the first file is opened) through the platform's file layer
// into a replacement file beside its name
// (files/replacement_file.h), which takes the name only once complete: a
// write that fails, is given up or is killed leaves nothing under the name,
// and a file that was there stays as it was.
// The files hold no time stamp, so the same samples always give the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/replacement_file.h"
#include "platform/types.h"

struct sf_private_tag;

namespace vellato::render {

struct SndfileLibrary;

// Chosen by the name's extension, case ignored: ".wav" or ".flac".
enum class Container { Unknown, Wave, Flac };
Container containerOf(const std::string& path);

// Float samples are written as they are (WAV only); 16-bit ones are scaled
// by 32767, rounded to the nearest and clipped.
enum class SampleFormat { Pcm16, Float32 };

class AudioFileWriter {
 public:
  AudioFileWriter() = default;
  ~AudioFileWriter();  // an unfinished file is discarded
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // Makes the temporary file and writes the header; false (with error()) when
  // the file cannot be made, for instance in a folder that does not exist.
  bool open(const std::string& path, Container container, SampleFormat format, unsigned sampleRate);
  bool write(const float* interleaved, std::size_t frames);
  // Completes the file and gives it its name; false when that fails (the
  // temporary file is then removed).
  bool finish();
  // Removes the temporary file.
  void discard();
  bool isOpen() const { return sound_ != nullptr; }
  // The system's error number of the first failure, 0 while all is well.
  int error() const { return error_; }

 private:
  void fail(int error);
  void closeAll();
  static int64_t fileLength(void* self);
  static int64_t seek(int64_t offset, int whence, void* self);
  static int64_t read(void* into, int64_t count, void* self);
  static int64_t write(const void* from, int64_t count, void* self);
  static int64_t tell(void* self);

  vellato::files::ReplacementFile replacement_;
  HFILE file_ = -1;
  const SndfileLibrary* sndfile_ = nullptr;  // set whenever sound_ is
  sf_private_tag* sound_ = nullptr;
  SampleFormat format_ = SampleFormat::Pcm16;
  std::vector<int16_t> converted_;
  int error_ = 0;
};

}  // namespace vellato::render
