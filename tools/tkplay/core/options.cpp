/*
 * Turns the words after the program's name into an Options value, or into one error line, without
 * touching any device. The words are read left to right. A word that does not start with '-', a
 * lone "-", and every word after "--" are file names. Every other word is matched by name, and its
 * value comes from "=value" or from the next word. The four plain integer options share one table
 * and one range check. Once all words are read, rules across options reject combinations such as
 * --render with --device, and the first failure returns at once.
 */
#include "tools/tkplay/core/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace tkplay {
namespace {

// A whole decimal integer within [low, high]: an optional sign and digits,
// nothing before or after them (strtol alone would skip leading blanks).
bool parseInt(const std::string& text, int low, int high, int& out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) != 0) return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // errno catches a number too large for long. An end equal to the start means there were no
  // digits, as in "+" or "-". A non-NUL end rejects trailing text, as in "12x" or "12 ".
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  // The range is checked on the long before narrowing, so a value outside int cannot wrap into
  // range.
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// A pointer to a member names which int field of Options an option fills, so one branch of
// parseArguments parses all of them.
struct IntOption {
  const char* name;
  int Options::*field;
  int low;
  int high;
};

// A new plain integer option needs only a row here; the names must differ, since the lookup keeps
// the last match.
const IntOption kIntOptions[] = {
    {"--tempo-percent", &Options::tempoPercent, kMinTempoPercent, kMaxTempoPercent},
    {"--transpose", &Options::transpose, -kMaxTranspose, kMaxTranspose},
    {"--volume", &Options::volume, 0, kMaxVolume},
    {"--from-measure", &Options::fromMeasure, 1, kMaxMeasure},
};

// ok stays false and the options stay at their defaults, so a caller sees only the message.
ParseResult failure(std::string error) {
  ParseResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

ParseResult parseArguments(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  // Set by "--"; from then on even words that start with '-' are kept as files.
  bool onlyFiles = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An empty word and a lone "-" are kept as file names rather than rejected as options.
    if (onlyFiles || word.empty() || word[0] != '-' || word == "-") {
      o.files.push_back(word);
      continue;
    }
    if (word == "--") {
      onlyFiles = true;
      continue;
    }
    // "--name=value" and "--name value" alike.
    std::string name = word;
    std::string value;
    bool hasValue = false;
    // The value is split off at '=' only in words that start with "--". For example, "--volume=80"
    // gives the name "--volume" and the value "80". "-h=x" keeps its whole text as the name and
    // fails as an unknown option. "--device=" has an empty value, which the per-option checks
    // reject.
    if (const size_t eq = word.find('='); eq != std::string::npos && word.rfind("--", 0) == 0) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
      hasValue = true;
    }
    // Takes the inline value if there is one; otherwise it takes the next word and advances i, so
    // the outer loop skips that word. The next word is taken even when it starts with '-':
    // "--device --list" sets the device to "--list".
    auto takeValue = [&](std::string& out) {
      if (hasValue) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // A flag refuses the "=value" form. Giving it twice just sets it again.
    auto flag = [&](bool& field) {
      if (hasValue) return false;
      field = true;
      return true;
    };

    if (name == "-h" || name == "--help") {
      if (!flag(o.help)) return failure(name + " takes no value");
    } else if (name == "--list") {
      if (!flag(o.list)) return failure(name + " takes no value");
    } else if (name == "--debug") {
      if (!flag(o.debug)) return failure(name + " takes no value");
    } else if (name == "--device") {
      // An empty value is refused, because an empty device string means the MIDI mapper.
      if (!takeValue(o.device) || o.device.empty()) return failure("--device needs a device number or name");
    } else if (name == "--capture") {
      if (!takeValue(o.captureFile) || o.captureFile.empty()) return failure("--capture needs a file name");
    } else if (name == "--render") {
      if (!takeValue(o.renderFile) || o.renderFile.empty()) return failure("--render needs a file name");
    } else if (name == "--soundfont") {
      if (!takeValue(o.soundFont) || o.soundFont.empty()) return failure("--soundfont needs a file name");
    } else if (name == "--jack-connect") {
      std::string ports;
      if (!takeValue(ports) || ports.empty()) return failure("--jack-connect needs a port name or pattern");
      // Repeats accumulate: "--jack-connect a --jack-connect b" gives "a,b". jackConnectGiven
      // keeps the first value from gaining a leading comma.
      o.jackConnect += (o.jackConnectGiven ? "," : "") + ports;
      o.jackConnectGiven = true;
    } else if (name == "--repeat") {
      if (!flag(o.repeat)) return failure(name + " takes no value");
    } else if (name == "--shuffle") {
      if (!flag(o.shuffle)) return failure(name + " takes no value");
    } else if (name == "--loop") {
      std::string text;
      if (!takeValue(text)) return failure("--loop needs measures A-B");
      // The search starts at index 1, so a leading '-' stays with A and then fails the range. For
      // example, "4-8" splits into "4" and "8", while "-4-8" gives A = "-4", which is refused.
      const size_t dash = text.find('-', 1);
      // A equal to B is allowed, which loops a single measure; B below A is refused.
      if (dash == std::string::npos || !parseInt(text.substr(0, dash), 1, kMaxMeasure, o.loopFrom) ||
          !parseInt(text.substr(dash + 1), 1, kMaxMeasure, o.loopTo) || o.loopTo < o.loopFrom) {
        return failure("--loop wants measures A-B, 1 <= A <= B <= 32767, not \"" + text + "\"");
      }
    } else if (name == "--float") {
      if (!flag(o.floatSamples)) return failure(name + " takes no value");
    } else if (name == "--sample-rate") {
      std::string text;
      if (!takeValue(text)) return failure(name + " needs a number");
      // Only these exact strings pass, so "048000" or "48000.0" is refused.
      if (text != "44100" && text != "48000")
        return failure("--sample-rate wants 44100 or 48000, not \"" + text + "\"");
      // text is one of the two literals above, so atoi always gets a plain number.
      o.sampleRate = std::atoi(text.c_str());
    } else if (name == "--mute") {
      std::string text;
      int channel = 0;
      if (!takeValue(text)) return failure(name + " needs a channel number");
      if (!parseInt(text, 1, kChannels, channel)) {
        return failure("--mute wants a channel from 1 to 16, not \"" + text + "\"");
      }
      // Channel C sets bit C-1; for example, "--mute 10" sets 0x0200. Repeated mutes OR together.
      o.mutedChannels = static_cast<uint16_t>(o.mutedChannels | (1u << (channel - 1)));
    } else {
      const IntOption* match = nullptr;
      for (const IntOption& option : kIntOptions) {
        if (name == option.name) match = &option;
      }
      // Every name not handled above ends here, including single-dash words other than -h.
      if (match == nullptr) return failure("unknown option " + name);
      std::string text;
      if (!takeValue(text)) return failure(name + " needs a number");
      // Writes through the member pointer into the matching field of o.
      if (!parseInt(text, match->low, match->high, o.*(match->field))) {
        return failure(name + " wants a whole number from " + std::to_string(match->low) + " to " +
                       std::to_string(match->high) + ", not \"" + text + "\"");
      }
    }
  }
  // --help and --list need no file; everything else does.
  if (!o.help && !o.list && o.files.empty()) return failure("no MIDI file given");
  if (!o.renderFile.empty() && (!o.device.empty() || !o.captureFile.empty())) {
    return failure("--render plays through the built-in synthesizer: no --device or --capture with it");
  }
  // loopTo is at least 1 whenever --loop was accepted, so a value above 0 means a loop was asked
  // for.
  if (!o.renderFile.empty() && (o.loopTo > 0 || o.repeat)) {
    return failure("--loop and --repeat play until Ctrl-C: not with --render");
  }
  // The rate is compared with a default-built Options. "--sample-rate 44100" without --render
  // equals the default and so passes unnoticed.
  if (o.renderFile.empty() && (o.floatSamples || o.sampleRate != Options{}.sampleRate)) {
    return failure("--float and --sample-rate go with --render");
  }
  // ok is set only after every rule across options has passed.
  result.ok = true;
  return result;
}

// The ranges in this text are written out by hand, not taken from the k* limits, so both must
// change together.
std::string usageText(const std::string& programName) {
  return "Usage: " + programName +
         " [options] FILE...\n"
         "Plays Standard MIDI Files one after another in real time, or renders them.\n"
         "\n"
         "  --list               list the MIDI output devices and exit\n"
         "  --device N|NAME      play on device number N or the device named NAME\n"
         "                       (default: the MIDI mapper)\n"
         "  --capture FILE       record every message with its time into FILE\n"
         "                       instead of sounding it\n"
         "  --tempo-percent P    play at P percent of the song's tempo (1..1000, default 100)\n"
         "  --transpose N        shift every note but percussion by N semitones (-48..48)\n"
         "  --volume V           master volume 0..127 (default 100)\n"
         "  --from-measure M     start at measure M\n"
         "  --mute C             mute channel C (1..16); may be given again\n"
         "  --loop A-B           play measures A to B round and round, until Ctrl-C\n"
         "  --repeat             play the files again and again, until Ctrl-C\n"
         "  --shuffle            play the files in a random order (each once a round)\n"
         "  --soundfont FILE     the SoundFont of the built-in synthesizer\n"
         "  --jack-connect PORT  connect JACK MIDI to the JACK port PORT (a name or a\n"
         "                       pattern such as 'fluidsynth:*'; commas or again for\n"
         "                       more) instead of what the profile's JackConnect= names\n"
         "  --debug              also show the library's debug lines\n"
         "\n"
         "  --render FILE        render into the audio file FILE (.wav or .flac) with the\n"
         "                       built-in synthesizer instead of playing, as fast as it can\n"
         "  --sample-rate R      of the render: 44100 (the default) or 48000\n"
         "  --float              32-bit float samples in the WAV file (else 16-bit)\n"
         "  -h, --help           show this text\n"
         "\n"
         "Ctrl-C stops at once and releases every sounding note.\n";
}

}  // namespace tkplay
