// The offline render: virtual time moves from one timer deadline to the next,
// and before the callbacks of a deadline run, the synthesizer's sound up to
// that moment is rendered, so each message takes effect at its own sample.
// The sound passes a look-ahead limiter on its way to the file, so a render
// never clips, and is untouched where it stays within full scale.
#include "platform/render/audio_render.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/midi/midi_device_list.h"
#include "platform/midi/midi_handle_table.h"
#include "platform/render/audio_file_writer.h"
#include "platform/render/peak_limiter.h"
#include "platform/timer/timer_engine.h"
#include "platform/timer/virtual_timer_engine.h"

namespace {

using vellato::render::AudioFileWriter;
using vellato::render::Container;
using vellato::render::PeakLimiter;
using vellato::render::SampleFormat;

// The longest stretch rendered in one piece, between deadlines or in the tail.
constexpr uint64_t kLongestStepMicros = 20000;
constexpr std::size_t kStepFrames = 1024;  // kLongestStepMicros at 48 kHz, and more
// Rendered frames are gathered and written in pieces of this size.
constexpr std::size_t kWriteFrames = 16384;
// Half the last bit of a 16-bit sample: quieter is silence in every format.
constexpr float kSilence = 1.0f / 65536.0f;

vellato::midi::SynthDevice& synth() { return vellato::midi::MidiDeviceList::instance().synth(); }
vellato::timer::VirtualTimerEngine& clock() { return vellato::timer::virtualTimerEngine(); }

class Render {
 public:
  UINT begin(const char* path, DWORD sampleRate, UINT sampleFormat);
  UINT advance(uint64_t micros, bool tail);
  UINT end(bool keep);
  DWORD frames() const { return static_cast<DWORD>(framesDone_); }
  bool active() const { return active_; }
  UINT report(UINT code, const std::string& text) {
    errorText_ = text;
    return code;
  }
  const std::string& errorText() const { return errorText_; }

 private:
  UINT failWrite();
  // Frames from the start of the render to a time on the virtual clock.
  uint64_t framesAt(uint64_t micros) const { return (micros - startMicros_) * sampleRate_ / 1000000u; }
  bool flush();

  bool active_ = false;
  bool failed_ = false;
  bool wasVirtual_ = false;
  std::string path_;
  uint64_t sampleRate_ = 0;
  uint64_t startMicros_ = 0;
  uint64_t framesDone_ = 0;
  AudioFileWriter writer_;
  std::optional<PeakLimiter> limiter_;
  std::vector<float> step_ = std::vector<float>(2 * kStepFrames);
  std::vector<float> pending_;
  std::string errorText_;
};

UINT Render::begin(const char* path, DWORD sampleRate, UINT sampleFormat) {
  if (active_) return report(RENDERERR_BUSY, "a render is already running");
  errorText_.clear();
  const std::string name = path != nullptr ? path : "";
  const Container container = vellato::render::containerOf(name);
  if (container == Container::Unknown) {
    return report(RENDERERR_FILETYPE, "cannot render into " + name + ": the name must end in .wav or .flac");
  }
  if (sampleFormat != RENDER_PCM16 && sampleFormat != RENDER_FLOAT) {
    return report(RENDERERR_FILETYPE, "cannot render into " + name + ": unknown sample format");
  }
  if (sampleFormat == RENDER_FLOAT && container != Container::Wave) {
    return report(RENDERERR_FILETYPE, "cannot render into " + name + ": float samples need a .wav file");
  }
  if (sampleRate != 44100 && sampleRate != 48000) {
    return report(RENDERERR_SAMPLERATE, "the sample rate must be 44100 or 48000, not " + std::to_string(sampleRate));
  }
  vellato::midi::SynthDevice& device = synth();
  if (vellato::midi::MidiHandleTable::instance().isOpen(&device)) {
    return report(RENDERERR_BUSY, "the built-in synthesizer is playing; close it before rendering");
  }
  const SampleFormat format = sampleFormat == RENDER_FLOAT ? SampleFormat::Float32 : SampleFormat::Pcm16;
  if (!writer_.open(name, container, format, sampleRate)) {
    return report(RENDERERR_CREATE, "cannot write " + name + ": " + std::strerror(writer_.error()));
  }
  path_ = name;
  sampleRate_ = sampleRate;
  wasVirtual_ = vellato::timer::isVirtualTime();
  vellato::timer::chooseVirtualTime(true);
  startMicros_ = clock().nowMicroseconds();
  framesDone_ = 0;
  pending_.clear();
  pending_.reserve(2 * kWriteFrames);
  limiter_.emplace(sampleRate);
  failed_ = false;
  active_ = true;
  device.setOffline(true, sampleRate);
  return RENDER_NOERROR;
}

UINT Render::failWrite() {
  failed_ = true;
  pending_.clear();
  writer_.discard();
  return report(RENDERERR_WRITE, "cannot write " + path_ + ": " + std::strerror(writer_.error()));
}

bool Render::flush() {
  const bool written = writer_.write(pending_.data(), pending_.size() / 2);
  pending_.clear();
  return written;
}

// One step at a time, each ending at the next deadline, at `micros` from now
// or kLongestStepMicros, whichever comes first; the deadline's callbacks run
// once the sound before it is rendered. In the tail, a step that finds the
// synthesizer silent ends the render's sound there.
UINT Render::advance(uint64_t micros, bool tail) {
  if (!active_) return report(RENDERERR_NOTRENDERING, "no render was begun");
  if (failed_) return RENDERERR_WRITE;
  const uint64_t target = clock().nowMicroseconds() + micros;
  for (uint64_t now = clock().nowMicroseconds(); now < target; now = clock().nowMicroseconds()) {
    uint64_t next = now + kLongestStepMicros < target ? now + kLongestStepMicros : target;
    uint64_t deadline = 0;
    if (clock().nextDeadline(deadline) && deadline < next) next = deadline < now ? now : deadline;
    const uint64_t frames = framesAt(next) - framesDone_;
    if (frames > 0) {
      if (!synth().render(step_.data(), frames)) {
        return report(RENDERERR_SYNTH, "the built-in synthesizer cannot render: it is not open or has no SoundFont");
      }
      if (tail && synth().activeVoices() == 0) {
        bool silent = true;
        for (std::size_t i = 0; i < 2 * frames && silent; ++i) silent = std::fabs(step_[i]) < kSilence;
        if (silent) return RENDER_NOERROR;
      }
      limiter_->process(step_.data(), frames, pending_);
      framesDone_ += frames;
      if (pending_.size() >= 2 * kWriteFrames && !flush()) return failWrite();
    }
    clock().advance(next - now);
  }
  return RENDER_NOERROR;
}

UINT Render::end(bool keep) {
  if (!active_) return report(RENDERERR_NOTRENDERING, "no render was begun");
  UINT result = failed_ ? RENDERERR_WRITE : RENDER_NOERROR;
  if (keep && !failed_) {
    limiter_->finish(pending_);
    if (!flush() || !writer_.finish()) result = failWrite();
  } else {
    writer_.discard();
  }
  pending_.clear();
  active_ = false;
  vellato::timer::chooseVirtualTime(wasVirtual_);
  synth().setOffline(false, vellato::midi::SynthDevice::kDefaultSampleRate);
  return result;
}

std::mutex renderMutex;

Render& render() {
  static Render* session = new Render;  // lives until the process ends, like the synthesizer
  return *session;
}

template <typename Body>
UINT locked(Body body) {
  return vellato::base::guarded(static_cast<UINT>(RENDERERR_WRITE), [&]() -> UINT {
    std::lock_guard<std::mutex> lock(renderMutex);
    return body(render());
  });
}

}  // namespace

extern "C" {

UINT renderBegin(LPCSTR path, DWORD sampleRate, UINT sampleFormat) {
  return locked([&](Render& r) { return r.begin(path, sampleRate, sampleFormat); });
}

UINT renderSynthDevice(void) {
  return vellato::base::guarded(static_cast<UINT>(0),
                                [] { return vellato::midi::MidiDeviceList::instance().synthId(); });
}

UINT renderAdvance(DWORD microseconds) {
  return locked([&](Render& r) { return r.advance(microseconds, false); });
}

UINT renderTail(void) {
  return locked([&](Render& r) { return r.advance(uint64_t{RENDER_TAIL_MS} * 1000u, true); });
}

UINT renderEnd(BOOL keep) {
  return locked([&](Render& r) { return r.end(keep != FALSE); });
}

DWORD renderFrames(void) {
  return vellato::base::guarded(static_cast<DWORD>(0), [] {
    std::lock_guard<std::mutex> lock(renderMutex);
    return render().frames();
  });
}

UINT renderErrorText(LPSTR buffer, UINT size) {
  return vellato::base::guarded(static_cast<UINT>(0), [&]() -> UINT {
    std::lock_guard<std::mutex> lock(renderMutex);
    const std::string& text = render().errorText();
    vellato::base::copyText(buffer, size, std::string_view(text));
    return static_cast<UINT>(text.size() > 0xFFFFu ? 0xFFFFu : text.size());
  });
}

}  // extern "C"
