// The string table: the General MIDI instrument names (kInstrumentNames +
// program) and the names of their sixteen groups of eight (kGroupNames +
// group). The spellings are the program's own and are shown as they stand.
#include "app/resources/resources.h"

namespace {

// Program p's name is at index p, in group order, eight programs per group: program 40 is Violin,
// the first of Strings.
constexpr const char* kInstruments[128] = {
    // Piano
    "Acoustic Grand Piano",
    "Bright Acoustic Piano",
    "Electric Grand Piano",
    "Honky-tonk Piano",
    "Rhodes Piano",
    "Chorused Piano",
    "Harpsichord",
    "Clavinet",
    // Chromatic Percussion
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    // Organ
    "Hammond Organ",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Reed Organ",
    "Accordian",
    "Harmonica",
    "Tango Accordian",
    // Guitar
    "Acoustic Guitar (nylon)",
    "Acoustic Guitar (steel)",
    "Electric Guitar (jazz)",
    "Electric Guitar (clean)",
    "Electric Guitar (muted)",
    "OverDriven Guitar",
    "Distortion Guitar",
    "Guitar Harmonics",
    // Bass
    "Acoustic Bass",
    "Electric Bass (finger)",
    "Electric Bass (pick)",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Synth Bass 1",
    "Synth Bass 2",
    // Strings
    "Violin",
    "Viola",
    "Cello",
    "Contrabass",
    "Tremolo Strings",
    "Pizzicato Strings",
    "Orchestral Harp",
    "Timpani",
    // Ensemble
    "String Ensemble 1",
    "String Ensemble 2",
    "SynthStrings 1",
    "SynthStrings 2",
    "Choir Aahs",
    "Voice Ooos",
    "Synth Voice",
    "Orchestra Hit",
    // Brass
    "Trumpt",
    "Trombone",
    "Tuba",
    "Muted Trumpet",
    "French Horn",
    "Brass Section",
    "Synth Brass 1",
    "Synth Brass 2",
    // Reed
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Clarinet",
    // Pipe
    "Piccolo",
    "Flute",
    "Recorder",
    "Pan Flute",
    "Bottle Blow",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    // Synth Lead
    "Lead 1 (square)",
    "Lead 2 (sawtooth)",
    "Lead 3 (caliope lead)",
    "Lead 4 (chiff Lead)",
    "Lead 5 (charang)",
    "Lead 6 (voice)",
    "Lead 7 (fifths)",
    "Lead 8 (brass + lead)",
    // Synth Pad
    "Pad 1 (new age)",
    "pad 2 (warm)",
    "Pad 3 (polysynth)",
    "Pad 4 (choir)",
    "Pad 5 (bowed)",
    "Pad 6 (metallic)",
    "Pad 7 (halo)",
    "Pad 8 (sweep)",
    // Synth Effects
    "FX 1 (rain)",
    "FX 2 (soundtrack)",
    "FX 3 (crystal)",
    "FX 4 (atmosphere)",
    "FX 5 (brightness)",
    "FX 6 (goblins)",
    "FX 7 (echoes)",
    "FX 8 (sci-fi)",
    // Ethnic
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bagpipe",
    "Fiddle",
    "Shanai",
    // Percussive
    "Tinkle Bell",
    "Agogo",
    "SteelDrums",
    "Woodblock",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    // Sound Effects
    "Guitar Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone Ring",
    "Helicopter",
    "Applause",
    "Gunshot",
};

// Group g holds programs 8g to 8g+7, so program 40 falls in group 40 / 8 = 5, Strings.
constexpr const char* kGroups[16] = {
    "Piano",         "Chromatic Percussion",
    "Organ",         "Guitar",
    "Bass",          "Strings",
    "Ensemble",      "Brass",
    "Reed",          "Pipe",
    "Synth Lead",    "Synth Pad",
    "Synth Effects", "Ethnic",
    "Percussive",    "Sound Effects",
};

// One table entry for each program and one for each group: 128 + 16 = 144.
constexpr unsigned kEntries = 128 + 16;

// The array is wrapped in a struct so that a constexpr function can return it by value, which a
// bare array cannot be.
struct Table {
  STRINGRESOURCE entries[kEntries];
};

// Built at compile time, with the table value-initialized first. Program p goes to index p with ID
// kInstrumentNames + p, and group g goes to index 128 + g with ID kGroupNames + g. For example,
// Violin is index 40 with ID 2040, and Strings is index 133 with ID 2205. The two ID ranges, 2000
// to 2127 and 2200 to 2215, do not overlap.
constexpr Table MakeTable() {
  Table table{};
  for (unsigned p = 0; p < 128; ++p) table.entries[p] = {static_cast<UINT>(kInstrumentNames + p), kInstruments[p]};
  for (unsigned g = 0; g < 16; ++g) table.entries[128 + g] = {static_cast<UINT>(kGroupNames + g), kGroups[g]};
  return table;
}

// Has static storage, so the pointer exported below stays valid for the whole run.
constexpr Table kTable = MakeTable();

}  // namespace

// Exported as a pointer and a count, the form RegisterStringTable takes.
const STRINGRESOURCE* const kStringTable = kTable.entries;
const UINT kStringTableSize = kEntries;
