// An INI text as a list of lines: lookups and edits by section and key
// (ASCII case-insensitive) that leave every other line byte for byte as it was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_api.h"

namespace vellato {

class VELLATO_PLATFORM_API IniDocument {
 public:
  explicit IniDocument(std::string_view text = {});

  // The first value of the key among the sections of that name.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Section names, each once, in file order.
  std::vector<std::string> sections() const;
  // Key names of the section, each once, in file order.
  std::vector<std::string> keys(std::string_view section) const;

  // Replaces the first occurrence or adds the key at the end of the section
  // (the section at the end of the text). False for names or values that
  // would not read back as written (line breaks, '=' in a key or ';', '#'
  // or '[' first, ']' in a section, empty or blank-edged names).
  bool set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every occurrence of the key in sections of that name.
  void removeKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines.
  void removeSection(std::string_view section);

  std::string text() const;

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    std::string raw;     // without its line break
    std::string ending;  // "\n", "\r\n" or "" on an unterminated last line
    Kind kind = Kind::Other;
    std::string name;        // section or key name, trimmed
    std::string entryValue;  // trimmed
  };

  static Line parse(std::string raw, std::string ending);
  // Index range [first, end) of each section's lines, header included.
  std::vector<std::pair<size_t, size_t>> sectionRanges(std::string_view section) const;
  std::string newline() const;

  std::vector<Line> lines_;
};

}  // namespace vellato
