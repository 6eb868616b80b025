// The play list and sequence files: the entries in the panel's combo box
// 112, each with its saved settings in a block of its own; loading an entry
// into the library; the file choosers; the sequence file (.vlq).
#pragma once
#include <limits.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// --- Entry settings -------------------------------------------------------

inline constexpr int16_t kMaxChannelEntries = 256;
inline constexpr int16_t kChunkSlots = 75;  // chunk numbers 0..74; 0 is the header

// One used channel of one track chunk: the low bytes of its ChannelSettings.
struct ChannelEntry {
  uint8_t chunkNo;    // 1..74
  uint8_t channelNo;  // 0..15
  uint8_t voice;      // 255: no program
  uint8_t override;
  uint8_t volume;
  uint8_t mute;
  int8_t transpose;
  int8_t xlate;  // -1: not re-mapped
  bool operator==(const ChannelEntry&) const = default;
};

// All zero until the entry is first saved. entryCount stays within
// 0..kMaxChannelEntries, whoever fills the record.
struct EntrySettings {
  uint16_t savedFlag;  // 1: holds saved settings
  int16_t savedChunks;
  int16_t savedTempoPercent;
  int16_t savedTempo;
  int16_t savedTranspose;
  int16_t savedVolume;
  uint16_t savedVolumeMode;
  uint16_t savedSeqMode;
  uint8_t savedChunkMute[kChunkSlots];
  int16_t entryCount;
  ChannelEntry entries[kMaxChannelEntries];
  // The entry's loop, first and last measure; both 0: none. Set by the loop
  // dialog and the sequence file, whether or not the rest is saved.
  int16_t loopFrom;
  int16_t loopTo;
  bool operator==(const EntrySettings&) const = default;
};

// The live settings of the loaded song into entry n; always 1. An entry
// whose song is not loaded (it could not be read) keeps what it holds.
int16_t CaptureEntrySettings(int16_t entry);
// Entry n's saved settings into the library and the panel; always 1. A saved
// value that the panel could not have set is not applied.
int16_t ApplyEntrySettings(int16_t entry);
// Entry n's loop into the library for the loaded song: false when the entry
// has none or the song cannot hold it (then the song has no loop).
bool ApplyEntryLoop(int16_t entry);

// --- The play list --------------------------------------------------------
// Its entries are the items of the panel's combo box 112, each item's data
// the handle of the entry's settings block; only play_list.cpp reaches them.

// The most entries the play list holds.
inline constexpr int16_t kMaxPlayListEntries = 8192;

// Why the play list does not take a path.
enum class EntryRefusal {
  None,
  Full,       // it holds kMaxPlayListEntries entries already
  LineBreak,  // a sequence file would read the path back as another file's
  TooLong,    // PATH_MAX bytes or more
  NoMemory,   // no settings block or item is left
};

// Appends the path with a zero-filled settings block: 1, or 0 (nothing
// added, the reason in *why) when the play list refuses it.
int16_t AddPlayListEntry(const char* path, EntryRefusal* why = nullptr);
// Loads entry n (-1: the first, without saving the live settings back):
// 1 when loaded; 0 while a song plays (nothing done) or when there is no
// entry n (the song is closed).
int16_t SelectPlayListEntry(int16_t entry);
// Reads the song at `path` (fileNameBuffer, whose room ".mid" may be appended in): the
// chunk count from the library, or -1 when the file cannot be opened.
int16_t ReadSongFile(char* path);
// Frees every entry's block and empties the play list.
void ClearPlayList();
// Entry n's path (empty when there is no entry n).
std::string EntryPath(int16_t entry);
// Entry n's path into fileNameBuffer, as loading it does (empty when there is no entry n).
void CopyEntryPath(int16_t entry);
// The entry chosen in the play list's box; -1 for none.
int16_t ChosenPlayListEntry();

// The settings block of play-list entry `entry`, locked while the object
// lives; false when the entry has none.
class LockedEntry {
 public:
  explicit LockedEntry(int16_t entry);
  ~LockedEntry();
  LockedEntry(const LockedEntry&) = delete;
  LockedEntry& operator=(const LockedEntry&) = delete;
  explicit operator bool() const { return settings_ != nullptr; }
  EntrySettings& operator*() const { return *settings_; }
  EntrySettings* operator->() const { return settings_; }

 private:
  HGLOBAL block_;
  EntrySettings* settings_;
};

// What one operation (a file confirmed in the chooser, a command line, a
// hand-over, a drop) added to the play list; what the play list refused is
// told once, at the operation's end.
class AddedFiles {
 public:
  // The path as a new entry: true when the play list took it.
  bool addEntry(const char* path);
  // A chosen file: a sequence file (".vlq", any case) is read into the play
  // list, anything else added to it. True when it counts as added, as a
  // sequence file does, read or not.
  bool addFile(const char* path);
  // One message box owned by `owner` for all that was refused; none when
  // nothing was. Then forgets them.
  void tellRefusals(HWND owner);

 private:
  struct Refused {
    int count = 0;
    std::string first;
  };
  Refused refused_[static_cast<int>(EntryRefusal::NoMemory) + 1];
};

// --- Song timing ----------------------------------------------------------

// A text of the song as the file holds it: a text event (type 1), the
// first track's name (3), a lyric (5) or a marker (6), with its tick.
struct SongText {
  int32_t tick;
  uint8_t type;
  int16_t chunk;
  std::string text;
  bool operator==(const SongText&) const = default;
};
inline constexpr uint8_t kTextEvent = 0x01;
inline constexpr uint8_t kTrackName = 0x03;
inline constexpr uint8_t kLyricEvent = 0x05;
inline constexpr uint8_t kMarkerEvent = 0x06;

// The loaded song's times on its tempo map (the file's tempo events, 120
// beats a minute before the first, or the frame rate of an SMPTE division)
// and its texts, read in one walk of its tracks.
class SongTiming {
 public:
  // From the loaded song's chunks; a song of no length when none is loaded.
  static SongTiming OfLoadedSong();
  // From the song's start, in microseconds.
  int64_t MicrosecondsAt(int32_t tick) const;
  // The first tick at or after a time from the song's start (0 for a time
  // at or before it, the end for one at or beyond the end).
  int32_t TickAt(int64_t microseconds) const;
  // To the end of its last track.
  int64_t LengthMicroseconds() const { return MicrosecondsAt(endTick_); }
  int32_t EndTick() const { return endTick_; }
  // Text events, lyrics and markers in tick order (equal ticks in chunk
  // order), and the name of the first track (empty when it has none).
  const std::vector<SongText>& Texts() const { return texts_; }
  const std::string& Title() const { return title_; }

 private:
  struct TempoChange {
    int32_t tick;
    uint32_t microsPerQuarter;
  };
  void ReadTrack(int16_t chunk, const uint8_t* data, const uint8_t* end, bool firstTrack);

  int16_t division_ = 0;
  int32_t endTick_ = 0;
  std::vector<TempoChange> tempo_;  // by tick; equal ticks in track order
  std::vector<SongText> texts_;
  std::string title_;
};

// The loaded song's, read at the first call after a load.
const SongTiming& LoadedSongTiming();
// A song was loaded or closed: its timing is read afresh, and what shows the
// song (the desktop's player controls, the views) hears of it.
void LoadedSongChanged();

// --- File choosers --------------------------------------------------------

// The names the MIDI file chooser lists as MIDI files, and as sequence files.
inline constexpr const char* kMidiFilePatterns = "*.mid;*.midi;*.kar;*.smf";
inline constexpr const char* kSequenceFilePattern = "*.vlq";

// The MIDI file chooser, open until the user ends it: 1 when a file was
// added or a sequence file read meanwhile. `file` holds PATH_MAX bytes.
int16_t ChooseMidiFiles(char* file, HWND owner);
UINT FileChooserHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The save chooser, over the proposed name in `file` (PATH_MAX bytes): 1 with
// the chosen full path in `file`.
int16_t ChooseSequenceFile(char* file, HWND owner);
// The save chooser for a render ("Wave Files", "FLAC Files"): 1 with the
// chosen full path in `file`, a name typed without an extension given the
// chosen type's.
int16_t ChooseRenderFile(char* file, HWND owner);
// The open chooser for a SoundFont (.sf2, .sf3) into the caller's buffer of
// PATH_MAX bytes: starts in startFolder (empty: where the last chooser was)
// and offers `places` (zero-ended folders, an empty one last) besides its
// own; 1 when a file was chosen.
int16_t ChooseSoundFontFile(char* file, HWND owner, const char* startFolder, const char* places);

// --- The play list as a sequence file --------------------------------------

// Writes the play list with its settings to `path`, replacing any file there
// only once the whole new one is on disk: 1, or 0 with the old file as it was
// and the system's error number in *error (EFBIG: the text would be larger
// than a sequence file may be).
int16_t WriteSequenceFile(const char* path, int* error = nullptr);
// Appends the file's entries to the play list, saves the live settings back
// into their entry and loads the first entry: 1, or 0 when it cannot be read
// (nothing changes). What the play list refuses goes to `added`, else is
// told in a message box of its own.
int16_t ReadSequenceFile(const char* path, AddedFiles* added = nullptr);

// --- The sequence file's format --------------------------------------------

// A sequence file larger than this is refused as an unreadable one is. A
// play list as full as it gets, each entry with the channels of a General
// MIDI song, takes about half of it.
inline constexpr size_t kMaxSequenceFileBytes = size_t{32} << 20;

// A line of the file ends at LF or at the end; CR bytes are dropped. A line
// that holds a section of the longest path the play list takes fits.
inline constexpr size_t kSequenceLineBytes = PATH_MAX + 2;
// Takes one line of `text` into `line` (room bytes, terminated), cutting
// what does not fit, and moves `text` past it: the line's length, or -1 at
// the end of the text when the line is empty.
int16_t ReadTextLine(std::string_view& text, char* line, size_t room);
// Letters a key holds (more are cut); the buffer NextKey fills has one more byte.
inline constexpr size_t kMaxKeyLetters = 31;
// Takes the next run of ASCII letters of `text` into `key` (case kept) and
// skips one "=" after it: the rest of the text, or nullptr when nothing follows.
const char* NextKey(const char* text, char (&key)[kMaxKeyLetters + 1]);

// The format apart from the play list, for the reader's fuzzer and benchmark.
// The sink gets a record for every section the reader opens (nullptr: skip
// the section's lines) and is told when the reader leaves it.
class SequenceSink {
 public:
  virtual EntrySettings* openSection(const char* path) = 0;
  virtual void closeSection() = 0;

 protected:
  ~SequenceSink() = default;
};
void ReadSequenceSections(std::string_view text, SequenceSink& sink);
// Whether a path reads back from a sequence file as written: shorter than
// PATH_MAX and without a line break.
bool SequencePathKept(std::string_view path);
// One section as the writer writes it: the "[path]" line, the settings, two
// empty lines. False, appending nothing, for a path that would not read back.
bool AppendSequenceSection(std::string& text, const char* path, const EntrySettings& settings);

// The sequence reader's sink into the play list: each section becomes an
// entry whose settings count as saved; what the play list refuses goes to
// `added`.
class PlayListSink final : public SequenceSink {
 public:
  explicit PlayListSink(AddedFiles& added) : added_(added) {}
  EntrySettings* openSection(const char* path) override;
  void closeSection() override { locked_.reset(); }

 private:
  AddedFiles& added_;
  std::optional<LockedEntry> locked_;
};
