// The command line of tkplay, parsed without touching any device: a pure
// function from the argument words to the settings or to a message saying
// which word is wrong.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tkplay {

struct Options {
  bool help = false;
  bool list = false;        // list the output devices and stop
  std::string device;       // number or name; empty: the MIDI mapper
  std::string captureFile;  // non-empty: record into this file instead of sounding
  int tempoPercent = 100;
  int transpose = 0;    // semitones, every channel but percussion
  int volume = 100;     // 0..127, as the panel's volume control
  int fromMeasure = 0;  // 0: the start of the song
  int loopFrom = 0;     // with loopTo: measures loopFrom..loopTo played round; 0: no loop
  int loopTo = 0;
  bool repeat = false;         // the files play again and again, until Ctrl-C
  bool shuffle = false;        // the files play in a random order, each once a round
  bool debug = false;          // the library's debug lines as well as the text events
  uint16_t mutedChannels = 0;  // bit n: channel n + 1 is muted, as the panel's channel mutes
  std::string soundFont;       // non-empty: the built-in synthesizer loads this SoundFont
  std::string renderFile;      // non-empty: render into this audio file instead of playing
  int sampleRate = 44100;      // of a render
  bool floatSamples = false;   // a render's WAV file holds 32-bit float samples
  // JACK MIDI connects to these ports or patterns, comma-separated, instead of
  // the profile's; set (even empty) only when given.
  bool jackConnectGiven = false;
  std::string jackConnect;
  std::vector<std::string> files;
};

// Limits accepted on the command line; the library's arithmetic stays sound
// inside them.
inline constexpr int kMinTempoPercent = 1;
inline constexpr int kMaxTempoPercent = 1000;
inline constexpr int kMaxTranspose = 48;
inline constexpr int kMaxVolume = 127;
inline constexpr int kMaxMeasure = 32767;
inline constexpr int kChannels = 16;

struct ParseResult {
  bool ok = false;
  Options options;
  std::string error;  // set when !ok: one line, without the program's name
};

// args: the words after the program's name.
ParseResult parseArguments(const std::vector<std::string>& args);

// The usage text, ending in a newline.
std::string usageText(const std::string& programName);

}  // namespace tkplay
