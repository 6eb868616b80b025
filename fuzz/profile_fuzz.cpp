// Reads the input as a profile (an INI text) and checks the reader's
// promises: the text comes back byte for byte, names are listed once each,
// and a value set reads back as set while every other value stays.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_input.h"
#include "platform/base/text.h"
#include "platform/files/ini_document.h"

namespace {

using vellato::IniDocument;
using vellato::fuzz::require;

bool listedOnce(const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      if (vellato::base::sameName(names[i], names[j])) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string section = data.ConsumeRandomLengthString(16);
  const std::string key = data.ConsumeRandomLengthString(16);
  const std::string value = data.ConsumeRandomLengthString(32);
  const std::string text = data.ConsumeRemainingBytesAsString();

  IniDocument document(text);
  require(document.text() == text, "the text comes back byte for byte");
  const std::vector<std::string> sections = document.sections();
  require(listedOnce(sections), "each section is listed once");
  // Every value listed before, to see that a change of one key leaves them.
  std::vector<std::pair<std::string, std::string>> before;
  for (const std::string& s : sections) {
    const std::vector<std::string> keys = document.keys(s);
    require(listedOnce(keys), "each key of a section is listed once");
    for (const std::string& k : keys) {
      require(document.value(s, k).has_value(), "a listed key has a value");
      if (!vellato::base::sameName(s, section) || !vellato::base::sameName(k, key)) before.emplace_back(s, k);
    }
  }
  std::vector<std::string> values;
  for (const auto& [s, k] : before) values.push_back(*document.value(s, k));

  if (!document.set(section, key, value)) return 0;
  const IniDocument again(document.text());
  // Blanks around a value are never part of it.
  std::string_view kept = value;
  while (!kept.empty() && (kept.front() == ' ' || kept.front() == '\t')) kept.remove_prefix(1);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.remove_suffix(1);
  require(again.value(section, key) == std::string(kept), "a value set reads back as set");
  for (size_t i = 0; i < before.size(); ++i) {
    require(again.value(before[i].first, before[i].second) == values[i], "every other value stays");
  }
  return 0;
}
