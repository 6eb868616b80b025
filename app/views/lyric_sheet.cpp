#include "app/views/lyric_sheet.h"
#include "app/playlist/song_timing.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kNewLine = 1;
constexpr int kNewVerse = 2;

bool IsHeader(const std::string& text) { return !text.empty() && text[0] == '@'; }

// What a mark asks for: karaoke files' "/" a new line and "\" a new verse,
// lyric events' CR a new line and LF a new paragraph (a CR LF pair, as
// files written on some systems end their lines, a new line); 0 for text.
int BreakOf(const std::string& text, size_t at) {
  switch (text[at]) {
    case '/':
    case '\r':
      return kNewLine;
    case '\\':
      return kNewVerse;
    case '\n':
      return at > 0 && text[at - 1] == '\r' ? kNewLine : kNewVerse;
    default:
      return 0;
  }
}

// The marks at one end of a syllable, taken off it: the break they ask for.
int TakeLeadingMarks(std::string& text) {
  int breaks = 0;
  size_t at = 0;
  for (; at < text.size() && BreakOf(text, at) != 0; ++at) breaks = std::max(breaks, BreakOf(text, at));
  text.erase(0, at);
  return breaks;
}

int TakeTrailingMarks(std::string& text) {
  int breaks = 0;
  size_t length = text.size();
  for (; length > 0 && BreakOf(text, length - 1) != 0; --length) breaks = std::max(breaks, BreakOf(text, length - 1));
  text.erase(length);
  return breaks;
}

// Karaoke texts live in one track; the one holding most of them is the words.
int16_t WordsChunk(const std::vector<SongText>& texts) {
  std::map<int16_t, int> counts;
  for (const SongText& t : texts) {
    if (t.type == kTextEvent && !IsHeader(t.text)) ++counts[t.chunk];
  }
  int16_t best = -1;
  int most = 0;
  for (const auto& [chunk, count] : counts) {
    if (count > most) {
      best = chunk;
      most = count;
    }
  }
  return best;
}

}  // namespace

LyricSheet LyricSheet::FromTexts(const std::vector<SongText>& texts) {
  LyricSheet sheet;
  const bool hasLyrics = std::any_of(texts.begin(), texts.end(),
                                     [](const SongText& t) { return t.type == kLyricEvent && !IsHeader(t.text); });
  const bool karaoke = std::any_of(texts.begin(), texts.end(),
                                   [](const SongText& t) { return t.type == kTextEvent && IsHeader(t.text); });
  const int16_t words = !hasLyrics && karaoke ? WordsChunk(texts) : -1;
  for (const SongText& t : texts) {
    if (t.type == kMarkerEvent) {
      sheet.markers_.push_back({t.tick, t.text});
    } else if (IsHeader(t.text)) {
      continue;
    } else if (hasLyrics ? t.type == kLyricEvent : t.type == kTextEvent && t.chunk == words) {
      sheet.AddSyllable(t.tick, t.text);
    }
  }
  for (LyricLine& line : sheet.lines_) {
    // Trailing blanks part words that never come; what is sung stays within the text.
    while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
  }
  for (Stop& stop : sheet.stops_)
    stop.end = std::min(stop.end, sheet.lines_[static_cast<size_t>(stop.line)].text.size());
  return sheet;
}

void LyricSheet::AddSyllable(int32_t tick, const std::string& raw) {
  std::string text = raw;
  const int before = std::max(TakeLeadingMarks(text), pendingBreak_);
  pendingBreak_ = TakeTrailingMarks(text);
  if (text.find_first_not_of(' ') == std::string::npos) {
    // Marks or blanks alone: a break waits for the next syllable, a blank parts words.
    pendingBreak_ = std::max(pendingBreak_, before);
    if (before == 0 && !text.empty() && !lines_.empty() && !joinNext_ && !lines_.back().text.empty() &&
        lines_.back().text.back() != ' ') {
      lines_.back().text += ' ';
    }
    return;
  }
  if (lines_.empty() || before > 0) {
    LyricLine line;
    line.startsVerse = lines_.empty() || before == kNewVerse;
    line.firstTick = tick;
    lines_.push_back(std::move(line));
    joinNext_ = false;
  }
  LyricLine& line = lines_.back();
  // No blank at a line's start, inside a word a hyphen split, or after a blank.
  if (line.text.empty() || joinNext_ || line.text.back() == ' ') text.erase(0, text.find_first_not_of(' '));
  joinNext_ = text.size() > 1 && text.back() == '-' && text[text.size() - 2] != ' ';
  if (joinNext_) text.pop_back();
  line.text += text;
  // A blank after a word is no part of what was sung.
  size_t sung = line.text.size();
  while (sung > 0 && line.text[sung - 1] == ' ') --sung;
  stops_.push_back({tick, static_cast<int>(lines_.size() - 1), sung});
}

LyricMoment LyricSheet::At(int32_t tick, int32_t ahead) const {
  LyricMoment moment;
  const auto marker = std::upper_bound(markers_.begin(), markers_.end(), tick,
                                       [](int32_t t, const LyricMarker& m) { return t < m.tick; });
  moment.marker = static_cast<int>(marker - markers_.begin()) - 1;
  if (lines_.empty()) return moment;
  const auto stop =
      std::upper_bound(stops_.begin(), stops_.end(), tick, [](int32_t t, const Stop& s) { return t < s.tick; });
  if (stop == stops_.begin()) {
    moment.line = 0;
    return moment;
  }
  moment.line = std::prev(stop)->line;
  moment.sungBytes = std::prev(stop)->end;
  const auto next = static_cast<size_t>(moment.line) + 1;
  if (moment.sungBytes == lines_[next - 1].text.size() && next < lines_.size() && lines_[next].firstTick <= ahead) {
    moment.line = static_cast<int>(next);
    moment.sungBytes = 0;
  }
  return moment;
}
