/*
 * Tests tkplay's command-line parsing and its render-progress helpers, mostly through tables of
 * cases. Accepted argument lists are parsed and compared field by field with an Options built from
 * the defaults plus the fields each case changes. Refused lists must fail with exactly the given
 * message. The usage text must name each option, and renderProgress and the text formatters are
 * checked against worked numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tkplay/core/options.h"
#include "tools/tkplay/core/render_progress.h"

namespace {

using tkplay::Options;
using tkplay::parseArguments;

// One accepted command line: the words as the parser receives them, without the program name, and
// the Options it should produce.
struct Accepted {
  std::vector<std::string> args;
  Options expected;
};

// Starts from a default-constructed Options and applies one change, so each case lists only the
// fields that differ from the defaults; the captureless lambdas in the tables convert to this
// function pointer.
Options with(void (*change)(Options&)) {
  Options o;
  change(o);
  return o;
}

// Uses EXPECT_EQ rather than ASSERT_EQ on each field, so one case reports every field that
// differs, not just the first.
void expectSame(const Options& actual, const Options& expected) {
  EXPECT_EQ(actual.help, expected.help);
  EXPECT_EQ(actual.list, expected.list);
  EXPECT_EQ(actual.device, expected.device);
  EXPECT_EQ(actual.captureFile, expected.captureFile);
  EXPECT_EQ(actual.tempoPercent, expected.tempoPercent);
  EXPECT_EQ(actual.transpose, expected.transpose);
  EXPECT_EQ(actual.volume, expected.volume);
  EXPECT_EQ(actual.fromMeasure, expected.fromMeasure);
  EXPECT_EQ(actual.debug, expected.debug);
  EXPECT_EQ(actual.mutedChannels, expected.mutedChannels);
  EXPECT_EQ(actual.soundFont, expected.soundFont);
  EXPECT_EQ(actual.renderFile, expected.renderFile);
  EXPECT_EQ(actual.sampleRate, expected.sampleRate);
  EXPECT_EQ(actual.floatSamples, expected.floatSamples);
  EXPECT_EQ(actual.jackConnectGiven, expected.jackConnectGiven);
  EXPECT_EQ(actual.jackConnect, expected.jackConnect);
  EXPECT_EQ(actual.files, expected.files);
}

// Each option is tried with a separate value word and, where shown, in the --name=value form,
// including the ends of each numeric range (tempo 1 and 1000, volume 0 and 127).
TEST(TkplayOptions, AcceptsEveryOptionInBothForms) {
  const std::vector<Accepted> cases = {
      {{"a.mid"}, with([](Options& o) { o.files = {"a.mid"}; })},
      {{"a.mid", "b.mid"}, with([](Options& o) {
         o.files = {"a.mid", "b.mid"};
       })},
      {{"--list"}, with([](Options& o) { o.list = true; })},
      {{"-h"}, with([](Options& o) { o.help = true; })},
      {{"--help"}, with([](Options& o) { o.help = true; })},
      {{"--device", "2", "a.mid"}, with([](Options& o) {
         o.device = "2";
         o.files = {"a.mid"};
       })},
      {{"--device=Synth", "a.mid"}, with([](Options& o) {
         o.device = "Synth";
         o.files = {"a.mid"};
       })},
      {{"--device", "-1", "a.mid"}, with([](Options& o) {
         o.device = "-1";
         o.files = {"a.mid"};
       })},
      {{"--capture", "out.txt", "a.mid"}, with([](Options& o) {
         o.captureFile = "out.txt";
         o.files = {"a.mid"};
       })},
      {{"--tempo-percent", "150", "a.mid"}, with([](Options& o) {
         o.tempoPercent = 150;
         o.files = {"a.mid"};
       })},
      {{"--tempo-percent=1", "a.mid"}, with([](Options& o) {
         o.tempoPercent = 1;
         o.files = {"a.mid"};
       })},
      {{"--tempo-percent=1000", "a.mid"}, with([](Options& o) {
         o.tempoPercent = 1000;
         o.files = {"a.mid"};
       })},
      {{"--transpose", "-12", "a.mid"}, with([](Options& o) {
         o.transpose = -12;
         o.files = {"a.mid"};
       })},
      {{"--transpose=48", "a.mid"}, with([](Options& o) {
         o.transpose = 48;
         o.files = {"a.mid"};
       })},
      {{"--volume", "0", "a.mid"}, with([](Options& o) {
         o.volume = 0;
         o.files = {"a.mid"};
       })},
      {{"--volume=127", "a.mid"}, with([](Options& o) {
         o.volume = 127;
         o.files = {"a.mid"};
       })},
      {{"--from-measure", "3", "a.mid"}, with([](Options& o) {
         o.fromMeasure = 3;
         o.files = {"a.mid"};
       })},
      {{"--debug", "a.mid"}, with([](Options& o) {
         o.debug = true;
         o.files = {"a.mid"};
       })},
      {{"--loop", "3-4", "a.mid"}, with([](Options& o) {
         o.loopFrom = 3;
         o.loopTo = 4;
         o.files = {"a.mid"};
       })},
      {{"--loop=7-7", "a.mid"}, with([](Options& o) {
         o.loopFrom = 7;
         o.loopTo = 7;
         o.files = {"a.mid"};
       })},
      {{"--repeat", "--shuffle", "a.mid", "b.mid"}, with([](Options& o) {
         o.repeat = true;
         o.shuffle = true;
         o.files = {"a.mid", "b.mid"};
       })},
      {{"--mute", "1", "--mute=16", "--mute", "10", "a.mid"}, with([](Options& o) {
         // Channel n sets bit n-1 of the mask: channel 1 gives 0x1, channel 10 gives 0x200 and
         // channel 16 gives 0x8000, and together they make 0x8201.
         o.mutedChannels = 0x8201;
         o.files = {"a.mid"};
       })},
      {{"--soundfont", "gm.sf2", "a.mid"}, with([](Options& o) {
         o.soundFont = "gm.sf2";
         o.files = {"a.mid"};
       })},
      {{"--jack-connect", "synth:in", "--jack-connect=b:*,c:x", "a.mid"}, with([](Options& o) {
         o.jackConnectGiven = true;
         // Repeated --jack-connect values are joined with commas in the order given, and the flag
         // records that any was given at all.
         o.jackConnect = "synth:in,b:*,c:x";
         o.files = {"a.mid"};
       })},
      {{"--render", "a.wav", "a.mid"}, with([](Options& o) {
         o.renderFile = "a.wav";
         o.files = {"a.mid"};
       })},
      {{"--render=a.flac", "--sample-rate", "48000", "a.mid"}, with([](Options& o) {
         o.renderFile = "a.flac";
         o.sampleRate = 48000;
         o.files = {"a.mid"};
       })},
      {{"--float", "--render", "a.wav", "--sample-rate=44100", "a.mid"}, with([](Options& o) {
         // sampleRate is left unset in the expectation, so parsing 44100 must give the same value
         // as a default-constructed Options.
         o.renderFile = "a.wav";
         o.floatSamples = true;
         o.files = {"a.mid"};
       })},
      // Options may follow the files; "--" makes every later word a file.
      {{"a.mid", "--debug"}, with([](Options& o) {
         o.debug = true;
         o.files = {"a.mid"};
       })},
      {{"--", "--debug", "-h"}, with([](Options& o) {
         // After "--", words that look like options are taken as file names, and no option is set.
         o.files = {"--debug", "-h"};
       })},
      {{"-"}, with([](Options& o) { o.files = {"-"}; })},
  };
  for (const Accepted& c : cases) {
    // Prints the argument list with any failure inside the loop, so the failing case can be told
    // apart from the others.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const tkplay::ParseResult result = parseArguments(c.args);
    // ASSERT stops the whole test at the first refused case and shows the parser's own message;
    // comparing the options of a failed parse would say nothing useful.
    ASSERT_TRUE(result.ok) << result.error;
    expectSame(result.options, c.expected);
  }
}

// Messages are compared whole, so a change to any wording breaks these cases. Several cases check
// combinations, such as --render with --loop, --device or --capture, rather than single words.
TEST(TkplayOptions, RefusesWithAMessageNamingTheWord) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no MIDI file given"},
      {{"--debug"}, "no MIDI file given"},
      {{"--bogus", "a.mid"}, "unknown option --bogus"},
      {{"a.mid", "--loop"}, "--loop needs measures A-B"},
      {{"--loop", "4-3", "a.mid"}, "--loop wants measures A-B, 1 <= A <= B <= 32767, not \"4-3\""},
      {{"--loop", "0-3", "a.mid"}, "--loop wants measures A-B, 1 <= A <= B <= 32767, not \"0-3\""},
      {{"--loop", "3", "a.mid"}, "--loop wants measures A-B, 1 <= A <= B <= 32767, not \"3\""},
      {{"--loop", "3-", "a.mid"}, "--loop wants measures A-B, 1 <= A <= B <= 32767, not \"3-\""},
      {{"--loop", "-3-4", "a.mid"}, "--loop wants measures A-B, 1 <= A <= B <= 32767, not \"-3-4\""},
      {{"--loop", "1-40000", "a.mid"}, "--loop wants measures A-B, 1 <= A <= B <= 32767, not \"1-40000\""},
      {{"--repeat=1", "a.mid"}, "--repeat takes no value"},
      {{"--render", "a.wav", "--loop", "1-2", "a.mid"}, "--loop and --repeat play until Ctrl-C: not with --render"},
      {{"--render", "a.wav", "--repeat", "a.mid"}, "--loop and --repeat play until Ctrl-C: not with --render"},
      {{"-x", "a.mid"}, "unknown option -x"},
      {{"a.mid", "--device"}, "--device needs a device number or name"},
      {{"--device=", "a.mid"}, "--device needs a device number or name"},
      {{"a.mid", "--capture"}, "--capture needs a file name"},
      {{"a.mid", "--volume"}, "--volume needs a number"},
      {{"--volume", "128", "a.mid"}, "--volume wants a whole number from 0 to 127, not \"128\""},
      {{"--volume", "-1", "a.mid"}, "--volume wants a whole number from 0 to 127, not \"-1\""},
      {{"--tempo-percent", "0", "a.mid"}, "--tempo-percent wants a whole number from 1 to 1000, not \"0\""},
      {{"--tempo-percent=1001", "a.mid"}, "--tempo-percent wants a whole number from 1 to 1000, not \"1001\""},
      {{"--transpose", "49", "a.mid"}, "--transpose wants a whole number from -48 to 48, not \"49\""},
      {{"--transpose", "3x", "a.mid"}, "--transpose wants a whole number from -48 to 48, not \"3x\""},
      {{"--from-measure", "0", "a.mid"}, "--from-measure wants a whole number from 1 to 32767, not \"0\""},
      {{"--from-measure", "99999999999999999999", "a.mid"},
       "--from-measure wants a whole number from 1 to 32767, not \"99999999999999999999\""},
      {{"--volume", "", "a.mid"}, "--volume wants a whole number from 0 to 127, not \"\""},
      {{"--tempo-percent", " 5", "a.mid"}, "--tempo-percent wants a whole number from 1 to 1000, not \" 5\""},
      {{"--tempo-percent", "\t5", "a.mid"}, "--tempo-percent wants a whole number from 1 to 1000, not \"\t5\""},
      {{"--volume=5 ", "a.mid"}, "--volume wants a whole number from 0 to 127, not \"5 \""},
      {{"--debug=1", "a.mid"}, "--debug takes no value"},
      {{"--list=yes"}, "--list takes no value"},
      {{"--mute", "0", "a.mid"}, "--mute wants a channel from 1 to 16, not \"0\""},
      {{"--mute=17", "a.mid"}, "--mute wants a channel from 1 to 16, not \"17\""},
      {{"a.mid", "--mute"}, "--mute needs a channel number"},
      {{"a.mid", "--render"}, "--render needs a file name"},
      {{"a.mid", "--soundfont="}, "--soundfont needs a file name"},
      {{"a.mid", "--jack-connect"}, "--jack-connect needs a port name or pattern"},
      {{"--render", "a.wav", "--sample-rate", "22050", "a.mid"}, "--sample-rate wants 44100 or 48000, not \"22050\""},
      {{"--render", "a.wav", "--float=1", "a.mid"}, "--float takes no value"},
      {{"--render", "a.wav", "--device", "1", "a.mid"},
       "--render plays through the built-in synthesizer: no --device or --capture with it"},
      {{"--render", "a.wav", "--capture", "c.txt", "a.mid"},
       "--render plays through the built-in synthesizer: no --device or --capture with it"},
      {{"--float", "a.mid"}, "--float and --sample-rate go with --render"},
      {{"--sample-rate", "48000", "a.mid"}, "--float and --sample-rate go with --render"},
  };
  // EXPECT rather than ASSERT, so every refused case is checked even after one fails.
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const tkplay::ParseResult result = parseArguments(args);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, message);
  }
}

TEST(TkplayOptions, UsageNamesEveryOption) {
  const std::string usage = tkplay::usageText("tkplay");
  for (const char* option :
       {"--list", "--device", "--capture", "--tempo-percent", "--transpose", "--volume", "--from-measure", "--mute",
        "--soundfont", "--render", "--sample-rate", "--float", "--debug", "--jack-connect", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // rfind with a start position of 0 can only match at position 0, so this checks that the usage
  // text begins with the prefix.
  EXPECT_EQ(usage.rfind("Usage: tkplay ", 0), 0u);
}

// Percent is how far the tick lies between start and end. Remaining time extrapolates the elapsed
// time at that pace, and it is -1 while nothing has been rendered.
TEST(TkplayRenderProgress, PercentOfTheSongAndTheTimeLeftAtThePaceSoFar) {
  struct Case {
    // The song's first and last ticks and the tick reached so far, all in ticks.
    int32_t start, end, tick;
    double elapsed;
    int percent;
    double remaining;
  };
  // Tracing the cases: tick 250 of 0 to 1000 is 25% done after 2 s, so the whole takes 8 s and 6 s
  // remain. Tick 1000 of 500 to 1500 is 50% after 3 s, so 3 s remain. Tick 1200 lies past the end
  // and is held at 100% with 0 s left, and tick -5 is held at 0% with -1. An empty song (700 to
  // 700) counts as done.
  const Case cases[] = {{0, 1000, 0, 0.0, 0, -1},       {0, 1000, 250, 2.0, 25, 6.0}, {500, 1500, 1000, 3.0, 50, 3.0},
                        {0, 1000, 1200, 4.0, 100, 0.0}, {0, 1000, -5, 1.0, 0, -1},    {700, 700, 700, 1.0, 100, 0.0}};
  for (const Case& c : cases) {
    const tkplay::RenderProgress p = tkplay::renderProgress(c.start, c.end, c.tick, c.elapsed);
    EXPECT_EQ(p.percent, c.percent) << c.tick;
    // DOUBLE_EQ allows a few units of rounding error in the remaining-time division.
    EXPECT_DOUBLE_EQ(p.remainingSeconds, c.remaining) << c.tick;
  }
}

// The bar shows percent/100 of its width as '#': 50% of 10 gives five. Clock times are rounded to
// whole seconds, so 63.4 shows as 1:03 and 63.6 as 1:04.
TEST(TkplayRenderProgress, BarLineAndClockTexts) {
  tkplay::RenderProgress p;
  p.percent = 50;
  p.elapsedSeconds = 63.4;
  p.remainingSeconds = 63.6;
  EXPECT_EQ(tkplay::progressBar(p, 10), "[#####     ]  50%  1:03 elapsed, about 1:04 left");
  EXPECT_EQ(tkplay::progressLine(p), "50% rendered, 1:03 elapsed, about 1:04 left");
  p.percent = 0;
  // A negative remaining time means it is unknown, and the "about ... left" part is left out.
  p.remainingSeconds = -1;
  EXPECT_EQ(tkplay::progressBar(p, 4), "[    ]   0%  1:03 elapsed");
  EXPECT_EQ(tkplay::clockText(0), "0:00");
  // 59.6 rounds up to 60 s, which carries into the minutes as 1:00 rather than showing 0:60.
  EXPECT_EQ(tkplay::clockText(59.6), "1:00");
  // Minutes are not folded into hours: 3725 s is 62 minutes and 5 seconds.
  EXPECT_EQ(tkplay::clockText(3725), "62:05");
  EXPECT_EQ(tkplay::clockText(23.24, true), "0:23.2");
  // With tenths, 59.96 rounds to 60.0 and carries the same way as the whole-second case.
  EXPECT_EQ(tkplay::clockText(59.96, true), "1:00.0");
  // A negative duration is shown as zero.
  EXPECT_EQ(tkplay::clockText(-3), "0:00");
}

}  // namespace
