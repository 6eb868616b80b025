#include "tools/tkplay/player.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>

#include "library/tonekit.h"
#include "platform/files/file.h"
#include "platform/files/path_text.h"
#include "platform/files/user_file.h"
#include "platform/midi/midi_error_text.h"
#include "platform/midi/midiout.h"
#include "platform/render/audio_render.h"
#include "platform/timer/realtime_priority.h"
#include "platform/ui/window.h"
#include "tools/tkplay/interrupts.h"

namespace tkplay {
namespace {

constexpr int16_t kStartTempo = 120;
constexpr int16_t kChannelVolume = 100;
// How often a wait for the SoundFont looks again.
constexpr useconds_t kLoadingLookMicroseconds = 20000;

// Why a path cannot be read, in the system's words; empty when it can. A
// song is read in chunks found by seeking, which a pipe cannot do.
std::string unreadableReason(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "is a folder, not a file";
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return "cannot be read from a pipe (give a file)";
  if (!S_ISREG(info.st_mode)) return "is a device, not a file";
  return "";
}

}  // namespace

Player::Player(const Options& options, int device, Console& console)
    : options_(options), device_(device), console_(console), window_(*this) {
  if (!options.renderFile.empty()) render_.emplace(options, console);
}

std::string Player::outputName() const {
  if (device_ < 0) return "the MIDI mapper";
  char name[MAXPNAMELEN] = "";
  _GetMidiOutDevCaps(static_cast<int16_t>(device_), name);
  return "device " + std::to_string(device_) + " (" + name + ")";
}

int Player::start() {
  if (!window_.valid()) {
    console_.error("the control window could not be created");
    return kExitNoOutput;
  }
  if (!options_.soundFont.empty() && midiSynthUseSoundFont(options_.soundFont.c_str()) != MMSYSERR_NOERROR) {
    console_.error("cannot use the SoundFont " + options_.soundFont);
    return kExitNoOutput;
  }
  if (render_) {
    if (const int status = render_->begin(); status != kExitOk) return status;
    device_ = render_->device();
  }
  Interrupts::setTarget(window_.hwnd());
  _InitMessageBuf();
  _MMDllStart();
  _InitNoteMap();
  _SetTempo(kStartTempo);
  _SetDebugFlag(options_.debug ? 1 : 0);
  _SetControlWnd(window_.hwnd());
  if (const int16_t opened = _OpenMidi(static_cast<int16_t>(device_)); opened != 0) return cannotOpen(opened);
  if (const int waited = waitForSynth(); waited != kExitOk) return waited;
  _SetTempoPercent(static_cast<int16_t>(options_.tempoPercent));
  _SetTranspose(static_cast<int16_t>(options_.transpose));
  // As the panel's volume control: velocities in percent, and the device's volume.
  _SetMasterVolume(static_cast<int16_t>(options_.volume));
  const auto half = static_cast<uint16_t>(options_.volume * 512);
  _SetMidiVolume(static_cast<uint32_t>(half) | (static_cast<uint32_t>(half) << 16));
  for (int16_t channel = 0; channel < kChannels; ++channel) {
    if ((options_.mutedChannels >> channel) & 1u) _SetChanMute(channel, 1);
  }
  return kExitOk;
}

int Player::cannotOpen(int16_t code) {
  if (const int error = midiCaptureFileError(); error != 0 && !options_.captureFile.empty()) {
    console_.error("cannot write the capture file " + options_.captureFile + ": " + std::strerror(error));
    return kExitNoOutput;
  }
  console_.error("cannot open " + outputName() +
                 " for output: " + vellato::platform::midiOutErrorText(static_cast<UINT>(code)));
  if (options_.captureFile.empty() && !render_) {
    console_.error(
        "(where nothing can sound, --capture FILE records the messages instead, or --render FILE.wav renders them)");
  }
  return kExitNoOutput;
}

// The built-in synthesizer opens at once and loads its SoundFont on a thread
// of its own: tkplay says so and waits (Ctrl-C ends the wait). When it cannot
// sound after all, a second open gives the reason, or the mapper's next device.
int Player::waitForSynth() {
  SYNTHSTATE state{};
  midiSynthGetState(&state);
  if (state.wState != SYNTH_LOADING || state.fOpen == FALSE) return kExitOk;
  console_.line(std::string("Loading the SoundFont ") + state.szSoundFont + "...");
  while (state.wState == SYNTH_LOADING) {
    if (Interrupts::requested()) {
      console_.error("interrupted while the SoundFont loaded");
      return kExitInterrupted;
    }
    usleep(kLoadingLookMicroseconds);
    midiSynthGetState(&state);
  }
  if (state.wState != SYNTH_FAILED) return kExitOk;
  _CloseMidi();
  if (const int16_t opened = _OpenMidi(static_cast<int16_t>(device_)); opened != 0) return cannotOpen(opened);
  return kExitOk;
}

void Player::shutdown() {
  if (_TestPlay() != 0 || _IsPaused() != 0) _TermPlay();
  _AllOff();
  _CloseMid();
  _SetControlWnd(0);
  Interrupts::setTarget(0);
  while (_DisplayMessage() != 0) takeLines();
  _TermMessageBuf();
  _CloseMidi();
  _MMDllEnd();
}

std::string Player::load(const std::string& path, int& tracks) {
  if (std::string why = unreadableReason(path); !why.empty()) return why;
  const HFILE file = vellato::files::openUserFile(path.c_str());
  if (file == HFILE_ERROR) return "cannot be opened for reading";
  if (_llseek(file, 0, 0) != 0) {
    _lclose(file);
    return "cannot be read: tkplay needs a file it can seek in";
  }
  _CloseMid();
  const int16_t count = _ReadMid(file);
  _lclose(file);
  if (count <= 0) return "is not a Standard MIDI File (no chunk could be read)";
  for (int16_t chunk = 0; chunk < count; ++chunk) _OpenChunk(chunk);
  ChunkRecord* table[TONEKIT_CHUNK_SLOTS] = {};
  _CopyChunkTable(table);
  tracks = 0;
  for (int16_t chunk = 0; chunk < count; ++chunk) {
    if (table[chunk] != nullptr && table[chunk]->kind == 'T') ++tracks;
  }
  if (tracks == 0) return "holds no track to play";
  return "";
}

std::string Player::play(const std::string& path) {
  int tracks = 0;
  if (std::string why = load(path, tracks); !why.empty()) return why;

  // Each file starts at the standard tempo, whatever the one before ended with.
  _SetTempo(kStartTempo);
  const int measures = _GetNumMeasures();
  int32_t startTick = 0;
  if (options_.fromMeasure > 0) {
    if (options_.fromMeasure > measures) {
      return "has " + std::to_string(measures) + " measure" + (measures == 1 ? "" : "s") +
             ", so it cannot start at measure " + std::to_string(options_.fromMeasure);
    }
    startTick = _MeasureToTicks(static_cast<int16_t>(options_.fromMeasure));
    if (startTick < 0) startTick = 0;
  }
  if (options_.loopTo > 0) {
    if (options_.loopTo > measures) {
      return "has " + std::to_string(measures) + " measure" + (measures == 1 ? "" : "s") +
             ", so it cannot loop measures " + std::to_string(options_.loopFrom) + "-" +
             std::to_string(options_.loopTo);
    }
    // From A's first tick to the first tick after B.
    _SetLoop(_MeasureToTicks(static_cast<int16_t>(options_.loopFrom)),
             _MeasureToTicks(static_cast<int16_t>(options_.loopTo + 1)));
  }
  _SetCurrMeasure(static_cast<int16_t>(options_.fromMeasure > 0 ? options_.fromMeasure : 1));
  for (int16_t channel = 0; channel < 16; ++channel) _SetChanVolume(channel, kChannelVolume);

  console_.songStarted(render_ ? "Rendering" : "Playing", vellato::files::nameOf(path), measures, tracks);
  console_.tempo(_GetTempo());
  // The count saturates at the largest measure, which has no measure after it.
  if (render_)
    render_->songStarted(startTick, _MeasureToTicks(static_cast<int16_t>(std::min(measures, INT16_MAX - 1) + 1)));
  ended_ = false;
  _Play(startTick);
  if (_TestPlay() != 0) console_.position(_TicksToMeasure(_GetTicks()));
  if (_TestPlay() == 0 && !ended_) {
    // Either the start failed (the library said why in a box) or the song
    // ended at once; the end is posted, so one look at the queue tells.
    MSG msg;
    while (!ended_ && PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&msg);
    if (!ended_) {
      console_.songEnded();
      return "could not start playing";
    }
  }
  if (render_) {
    renderLoop();
  } else {
    loop();
  }
  console_.songEnded();
  _CloseMid();
  return "";
}

// The program's loop while a song plays: the position notice goes ahead of
// other messages, and after every message the pending text lines are shown.
void Player::loop() {
  const UINT timerMessage = window_.timerMessage();
  MSG msg;
  while (!ended_ && !interrupted_) {
    if (Interrupts::requested()) {
      onInterrupt();
      break;
    }
    if (_TestPlay() != 0 && PeekMessage(&msg, 0, timerMessage, timerMessage, PM_REMOVE | PM_NOYIELD)) {
      DispatchMessage(&msg);
    } else if (_TestPlay() == 0 && !PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
      // Play stopped and nothing is queued: the end command cannot come any more.
      ended_ = true;
      break;
    } else {
      if (!GetMessage(&msg, 0, 0, 0)) break;
      dispatch(msg);
    }
    while (_DisplayMessage() != 0) takeLines();
  }
}

// Virtual time moves a slice at a time; between slices the messages the
// song posted are taken as the real-time loop takes them. Once play has
// stopped, the release of the last notes is rendered too.
void Player::renderLoop() {
  while (!ended_ && !interrupted_) {
    if (Interrupts::requested()) {
      onInterrupt();
      break;
    }
    if (_TestPlay() != 0 && !render_->advance()) {
      renderFailed_ = true;
      stopSong();
      return;
    }
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) dispatch(msg);
    while (_DisplayMessage() != 0) takeLines();
    if (_TestPlay() == 0) ended_ = true;  // the end command was taken with the rest
    render_->showProgress(_GetTicks());
  }
  if (interrupted_) return;
  if (render_->tail()) {
    ++rendered_;
  } else {
    renderFailed_ = true;
  }
}

void Player::dispatch(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  if (msg.hwnd == window_.tempoField() && msg.message == WM_SETTEXT) {
    console_.tempo(std::atoi(window_.tempoText().c_str()));
  }
}

void Player::takeLines() {
  std::string line;
  while (window_.takeLine(line)) console_.line(line);
}

void Player::onPosition(int32_t tick) {
  // A notice comes from the timer thread's first runs, after it asked for its priority.
  if (options_.debug && !schedulingShown_) {
    const vellato::timer::Scheduling got = vellato::timer::timerThreadScheduling();
    if (got != vellato::timer::Scheduling::NotStarted) {
      console_.line(std::string("timer thread: ") + vellato::timer::schedulingName(got));
      schedulingShown_ = true;
    }
  }
  console_.position(_TicksToMeasure(tick));
  if (!deviceLost_ && midiOutDeviceLost() != 0) {
    deviceLost_ = true;
    console_.error("the output device was lost (its JACK server stopped)");
    onInterrupt();
  }
}

void Player::onTimeSignature(int beats, int denominator) { console_.timeSignature(beats, denominator); }

void Player::onSongEnd() { ended_ = true; }

void Player::onInterrupt() {
  if (interrupted_) return;
  interrupted_ = true;
  stopSong();
}

void Player::stopSong() {
  // Stop first, then release what still sounds; the output's close resets too.
  _StopPlay();
  _AllOff();
  _TermPlay();
}

int Player::run() {
  if (const int status = start(); status != kExitOk) {
    shutdown();
    if (render_) render_->end(false);
    return status;
  }
  int failed = 0;
  std::vector<size_t> order(options_.files.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::mt19937 random{std::random_device{}()};
  for (bool again = true; again;) {
    if (options_.shuffle) std::shuffle(order.begin(), order.end(), random);
    int failedInRound = 0;
    for (const size_t index : order) {
      if (interrupted_ || renderFailed_ || deviceLost_ || Interrupts::requested()) break;
      const std::string& path = options_.files[index];
      const std::string why = play(path);
      if (!why.empty()) {
        console_.error(path + ": " + why);
        ++failedInRound;
      }
    }
    failed += failedInRound;
    // A round in which nothing could play would only spin.
    again = options_.repeat && failedInRound < static_cast<int>(order.size()) && !interrupted_ && !renderFailed_ &&
            !deviceLost_ && !Interrupts::requested();
  }
  const bool stopped = (interrupted_ && !deviceLost_) || Interrupts::requested();
  // Counted until the output closes.
  const DWORD dropped = midiOutDroppedMessages();
  shutdown();
  if (dropped != 0) {
    console_.error(std::to_string(dropped) + " MIDI message" + (dropped == 1 ? " was" : "s were") +
                   " dropped: the output could not take them in time");
  }
  if (deviceLost_) return kExitNoOutput;
  // A render keeps its file when it holds every song that could be read.
  if (render_ && render_->end(!stopped && !renderFailed_ && rendered_ > 0) != kExitOk) renderFailed_ = true;
  if (renderFailed_) return kExitFileFailed;
  // Closing the output wrote out the capture; a file that filled up or failed says so now.
  if (const int error = midiCaptureFileError(); error != 0 && !options_.captureFile.empty()) {
    console_.error("the capture file " + options_.captureFile + " could not be written: " + std::strerror(error));
    return kExitNoOutput;
  }
  if (stopped) {
    console_.error(render_ ? "interrupted; nothing was written" : "interrupted; every note released");
    return kExitInterrupted;
  }
  return failed > 0 ? kExitFileFailed : kExitOk;
}

}  // namespace tkplay
