/*
 * Holds an INI text as Line records, each with its raw text and its own ending, so text() gives
 * back the input byte for byte until an edit. Lookups walk the lines by kind and by
 * case-insensitive name within the ranges that sectionRanges finds. Edits either rewrite or insert
 * single lines, or rebuild the list without the removed ones. Entries above the first section
 * header belong to no section, so no lookup or edit ever reaches them.
 */
#include "platform/files/ini_document.h"

#include "platform/base/text.h"

namespace vellato {
namespace {

using base::sameName;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs count as blank; a CR is kept, except the one before an LF, which the
// constructor strips.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool validName(std::string_view name, std::string_view forbidden) {
  return !name.empty() && trim(name).size() == name.size() && name.find_first_of(forbidden) == std::string_view::npos;
}

// A linear scan that keeps the first spelling: "Foo" then "FOO" keeps "Foo".
void addOnce(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& known : names)
    if (sameName(known, name)) return;
  names.push_back(name);
}

}  // namespace

// "a\r\nb" gives "a" ending in CRLF and "b" with no ending. A text ending in "\n" gives no empty
// last line, and an empty text gives no lines.
IniDocument::IniDocument(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines_.push_back(parse(std::string(text.substr(start)), ""));
      break;
    }
    // The end > start check keeps an empty line from reading the previous line's byte.
    bool crlf = end > start && text[end - 1] == '\r';
    size_t rawEnd = crlf ? end - 1 : end;
    lines_.push_back(parse(std::string(text.substr(start, rawEnd - start)), crlf ? "\r\n" : "\n"));
    start = end + 1;
  }
}

IniDocument::Line IniDocument::parse(std::string raw, std::string ending) {
  Line line{std::move(raw), std::move(ending), Kind::Other, {}, {}};
  std::string_view body = trim(line.raw);
  // Comment markers count after leading blanks too.
  if (body.empty() || body.front() == ';' || body.front() == '#') return line;
  if (body.front() == '[') {
    size_t close = body.find(']');
    // A '[' without ']' stays Other. Text after the first ']' is ignored: "[a] x" names section
    // "a".
    if (close != std::string_view::npos) {
      line.kind = Kind::Section;
      line.name = std::string(trim(body.substr(1, close - 1)));
    }
    return line;
  }
  // The key ends at the first '=', so " k = v = w " gives key "k" and value "v = w"; a line like
  // "=x" has no key and stays Other.
  size_t equals = body.find('=');
  if (equals == std::string_view::npos) return line;
  std::string_view key = trim(body.substr(0, equals));
  if (key.empty()) return line;
  line.kind = Kind::Entry;
  line.name = std::string(key);
  line.entryValue = std::string(trim(body.substr(equals + 1)));
  return line;
}

std::vector<std::pair<size_t, size_t>> IniDocument::sectionRanges(std::string_view section) const {
  std::vector<std::pair<size_t, size_t>> ranges;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !sameName(lines_[i].name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    ranges.emplace_back(i, end);
    // Moves i to just before the next header, so the loop's ++i checks that header; sections that
    // share a name give one range each.
    i = end - 1;
  }
  return ranges;
}

// Sections are searched in file order, so a duplicated section's first match wins.
std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
  for (auto [first, end] : sectionRanges(section))
    for (size_t i = first + 1; i < end; ++i)
      if (lines_[i].kind == Kind::Entry && sameName(lines_[i].name, key)) return lines_[i].entryValue;
  return std::nullopt;
}

std::vector<std::string> IniDocument::sections() const {
  std::vector<std::string> names;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section) addOnce(names, line.name);
  return names;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
  std::vector<std::string> names;
  for (auto [first, end] : sectionRanges(section))
    for (size_t i = first + 1; i < end; ++i)
      if (lines_[i].kind == Kind::Entry) addOnce(names, lines_[i].name);
  return names;
}

std::string IniDocument::newline() const {
  // New lines follow the file's own convention, judged by its first line.
  return (!lines_.empty() && lines_.front().ending == "\r\n") ? "\r\n" : "\n";
}

// Key "a" with value " b " stores the raw line "a= b " and the value "b", which is what the line
// parses back to.
bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  // A key line that starts as a comment or a section header would not read back as a key.
  if (!validName(section, "]\r\n") || !validName(key, "=\r\n") || key.find_first_of(";#[") == 0 ||
      value.find_first_of("\r\n") != std::string_view::npos)
    return false;
  std::string entry = std::string(key) + "=" + std::string(value);
  std::string_view kept = trim(value);
  auto ranges = sectionRanges(section);
  for (auto [first, end] : ranges)
    for (size_t i = first + 1; i < end; ++i)
      if (lines_[i].kind == Kind::Entry && sameName(lines_[i].name, key)) {
        // The whole line is rewritten, so its old spacing and the key's old spelling in the raw
        // text go.
        lines_[i].raw = entry;
        lines_[i].entryValue = std::string(kept);
        return true;
      }
  // Text "a=1\r" with no LF gets the ending "\r\n"; the output "a=1\r\r\n" then parses back to the
  // same raw line.
  if (!lines_.empty() && lines_.back().ending.empty()) {
    // A CR that ends the text would make a CRLF of the line break and leave the line's value.
    lines_.back().ending = lines_.back().raw.ends_with('\r') ? "\r\n" : newline();
  }
  // Taken after the last line's ending is set, so a document of one unterminated line follows the
  // ending just given.
  Line added{entry, newline(), Kind::Entry, std::string(key), std::string(kept)};
  if (ranges.empty()) {
    // A blank line goes before the new section unless the document is empty or already ends blank.
    if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(Line{"", newline(), Kind::Other, {}, {}});
    lines_.push_back(Line{"[" + std::string(section) + "]", newline(), Kind::Section, std::string(section), {}});
    lines_.push_back(std::move(added));
    return true;
  }
  // After the section's last entry, so the blank lines that part it from the
  // next section stay where they are.
  auto [first, end] = ranges.front();
  // Only the first section of that name gets the key. Starting just after the header puts it first
  // in an empty section. With a header at 3, entries at 4 and 5, a blank line at 6 and the next
  // header at 7, the key goes in at 6.
  size_t at = first + 1;
  for (size_t i = first + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Entry) at = i + 1;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
  return true;
}

void IniDocument::removeKey(std::string_view section, std::string_view key) {
  bool inSection = false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  for (Line& line : lines_) {
    // inSection is set again at every header, so matching entries go from every section of that
    // name.
    if (line.kind == Kind::Section) inSection = sameName(line.name, section);
    if (inSection && line.kind == Kind::Entry && sameName(line.name, key)) continue;
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

void IniDocument::removeSection(std::string_view section) {
  bool inSection = false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  // The header goes with everything up to the next header, comments and trailing blank lines
  // included.
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) inSection = sameName(line.name, section);
    if (!inSection) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

std::string IniDocument::text() const {
  std::string out;
  for (const Line& line : lines_) out += line.raw + line.ending;
  return out;
}

}  // namespace vellato
