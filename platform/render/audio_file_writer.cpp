/*
 * Writes stereo audio to a WAV or FLAC file through libsndfile, which reaches the file only
 * through the static virtual-I/O callbacks. These callbacks work over a descriptor duplicated from
 * a replacement file. open creates the replacement, loads the library and opens the encoder. write
 * appends frames, as floats or as 16-bit samples converted here. finish closes the encoder and
 * file and commits the replacement; a failure or the destructor discards it instead. The first
 * error is kept in error_ and stops further writes.
 */
#include "platform/render/audio_file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>

#include "platform/files/file.h"
#include "platform/files/user_file.h"
#include "platform/render/sndfile_library.h"

namespace vellato::render {
namespace {

// The match ignores case, and the name must be longer than the suffix, so ".wav" alone is not a
// Wave name.
bool endsWith(const std::string& text, const char* tail) {
  const std::size_t length = std::char_traits<char>::length(tail);
  return text.size() > length && strcasecmp(text.c_str() + text.size() - length, tail) == 0;
}

int formatOf(Container container, SampleFormat format) {
  // Any container but Flac, Unknown included, is written as WAV.
  const int major = container == Container::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV;
  return major | (format == SampleFormat::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
}

AudioFileWriter* writerOf(void* self) { return static_cast<AudioFileWriter*>(self); }

}  // namespace

Container containerOf(const std::string& path) {
  if (endsWith(path, ".wav")) return Container::Wave;
  if (endsWith(path, ".flac")) return Container::Flac;
  return Container::Unknown;
}

AudioFileWriter::~AudioFileWriter() { discard(); }

void AudioFileWriter::fail(int error) {
  // Only the first error is kept; an errno of zero becomes EIO, so a failure never reads as
  // success.
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool AudioFileWriter::open(const std::string& path, Container container, SampleFormat format, unsigned sampleRate) {
  // Opening again drops any earlier file and its error.
  discard();
  error_ = 0;
  struct stat info {};
  // A directory at the path fails with EISDIR before anything is created.
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    fail(EISDIR);
    return false;
  }
  // Its permissions follow the umask, as the finished file's should.
  if (!replacement_.create(path, 0666)) {
    fail(errno);
    return false;
  }
  sndfile_ = sndfileLibrary();
  if (sndfile_ == nullptr) {
    fail(ELIBACC);
    replacement_.discard();  // nothing else is open yet
    return false;
  }
  // The file layer's handle has a descriptor of its own: the replacement
  // keeps its one for the rename.
  const int written = dup(replacement_.descriptor());
  // A failed dup leaves errno set for fail.
  file_ = written >= 0 ? vellato::files::adoptDescriptor(written) : HFILE_ERROR;
  if (file_ == HFILE_ERROR) {
    fail(errno);
    discard();
    return false;
  }
  // libsndfile calls these with this writer as its user data, which writerOf casts back.
  SF_VIRTUAL_IO io{&AudioFileWriter::fileLength, &AudioFileWriter::seek, &AudioFileWriter::read,
                   &AudioFileWriter::write, &AudioFileWriter::tell};
  SF_INFO layout{};
  layout.samplerate = static_cast<int>(sampleRate);
  // Always two channels: write reads two samples per frame.
  layout.channels = 2;
  layout.format = formatOf(container, format);
  sound_ = sndfile_->openVirtual(&io, SFM_WRITE, &layout, this);
  if (sound_ == nullptr) {
    fail(EIO);
    discard();
    return false;
  }
  // The PEAK chunk of a float file carries the time it was written.
  sndfile_->command(sound_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  format_ = format;
  return true;
}

// 16-bit samples are made here: libsndfile's own clipping conversion rounds
// negative samples down, so the synthesizer's faint floor (some 1e-8) would
// come out as a constant -1 in every silence.
bool AudioFileWriter::write(const float* interleaved, std::size_t frames) {
  if (sound_ == nullptr || error_ != 0) return false;
  const auto wanted = static_cast<sf_count_t>(frames);
  if (format_ == SampleFormat::Float32) {
    if (sndfile_->writefFloat(sound_, interleaved, wanted) != wanted) fail(EIO);
    return error_ == 0;
  }
  converted_.resize(2 * frames);
  for (std::size_t i = 0; i < 2 * frames; ++i) {
    // Rounds to nearest and clamps to the 16-bit range: 0.5 gives 16384 and a 1e-8 floor gives 0,
    // while -1.2 rounds to -39320 and is clamped to -32768.
    const float scaled = std::nearbyint(interleaved[i] * 32767.0f);
    converted_[i] = static_cast<int16_t>(scaled > 32767.0f ? 32767.0f : scaled < -32768.0f ? -32768.0f : scaled);
  }
  if (sndfile_->writefShort(sound_, converted_.data(), wanted) != wanted) fail(EIO);
  return error_ == 0;
}

bool AudioFileWriter::finish() {
  if (sound_ == nullptr) return false;
  // Closing writes what the encoder holds and completes the header.
  if (sndfile_->close(sound_) != 0) fail(EIO);
  sound_ = nullptr;
  // The file is closed even after an encoder error; commit is tried only when nothing has failed
  // yet.
  if (_lclose(file_) != 0) fail(errno);
  file_ = HFILE_ERROR;
  if (error_ == 0 && !replacement_.commit()) fail(errno);
  if (error_ != 0) {
    discard();
    return false;
  }
  return true;
}

void AudioFileWriter::closeAll() {
  // Errors from closing are ignored here, as the output is being abandoned.
  if (sound_ != nullptr) sndfile_->close(sound_);
  sound_ = nullptr;
  if (file_ != HFILE_ERROR) _lclose(file_);
  file_ = HFILE_ERROR;
}

void AudioFileWriter::discard() {
  closeAll();
  replacement_.discard();
}

int64_t AudioFileWriter::fileLength(void* self) {
  const HFILE file = writerOf(self)->file_;
  // The length is found by seeking to the end and back to the current place; -1 if any of the
  // three seeks fails.
  const LONG here = _llseek(file, 0, 1);
  const LONG end = _llseek(file, 0, 2);
  if (here < 0 || end < 0 || _llseek(file, here, 0) != here) return -1;
  return end;
}

int64_t AudioFileWriter::seek(int64_t offset, int whence, void* self) {
  // Files of the file layer end at 2 GiB.
  if (offset < INT32_MIN || offset > INT32_MAX || whence < 0 || whence > 2) return -1;
  return _llseek(writerOf(self)->file_, static_cast<LONG>(offset), static_cast<int16_t>(whence));
}

int64_t AudioFileWriter::read(void* into, int64_t count, void* self) {
  AudioFileWriter* writer = writerOf(self);
  // Counts are clamped to 0..INT32_MAX; UINT32_MAX marks a failed read, which records errno and
  // reports 0 bytes.
  const auto wanted = static_cast<uint32_t>(count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : count);
  const uint32_t got = _lread(writer->file_, into, wanted);
  if (got == UINT32_MAX) {
    writer->fail(errno);
    return 0;
  }
  return got;
}

int64_t AudioFileWriter::write(const void* from, int64_t count, void* self) {
  AudioFileWriter* writer = writerOf(self);
  const auto wanted = static_cast<uint32_t>(count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : count);
  const uint32_t put = _lwrite(writer->file_, from, wanted);
  // A failed write records errno and reports 0 bytes, so libsndfile sees a short write.
  if (put == UINT32_MAX) {
    writer->fail(errno);
    return 0;
  }
  return put;
}

// The current offset is a zero-length seek from the current place.
int64_t AudioFileWriter::tell(void* self) { return _llseek(writerOf(self)->file_, 0, 1); }

}  // namespace vellato::render
