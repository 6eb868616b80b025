// Files added to the play list in one operation, and the one message that
// tells what the play list refused.
#include <limits.h>

#include <string>

#include "app/playlist/added_files.h"
#include "app/playlist/play_list.h"
#include "app/playlist/play_list_file.h"
#include "platform/base/text.h"
#include "platform/files/path_text.h"
#include "platform/ui/window.h"

namespace {

// What each refusal says, of one file and of several; "#" stands for the limit.
struct RefusalText {
  EntryRefusal refusal;
  const char* one;
  const char* several;
};
// Each refusal other than None has one row here, and tellRefusals walks the rows in this order, so
// its paragraphs always come as Full, LineBreak, TooLong, NoMemory, whatever order the files were
// refused in.
constexpr RefusalText kRefusalTexts[] = {
    {EntryRefusal::Full, "the play list holds at most # entries", "the play list holds at most # entries"},
    {EntryRefusal::LineBreak, "its name holds a line break, which a sequence file cannot keep",
     "their names hold line breaks, which a sequence file cannot keep"},
    {EntryRefusal::TooLong, "its path is longer than the # bytes the play list takes",
     "their paths are longer than the # bytes the play list takes"},
    {EntryRefusal::NoMemory, "no memory was left for it", "no memory was left for them"},
};

// 8192 as "8,192".
std::string WithThousands(long value) {
  std::string digits = std::to_string(value);
  // Commas are inserted from the right, so positions still to the left do not move: "8192" has
  // size 4, so at = 1 gives "8,192"; "1234567" gets one at 4 ("1234,567"), then one at 1
  // ("1,234,567").
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// A name as a message can show it: each line break as "\n".
std::string ShownName(const std::string& path) {
  std::string shown;
  for (char c : path) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

bool AddedFiles::addEntry(const char* path) {
  EntryRefusal why = EntryRefusal::None;
  if (AddPlayListEntry(path, &why) != 0) return true;
  // AddPlayListEntry returns 0 only with a reason other than None, so the index falls in
  // 1..NoMemory, the array's size.
  Refused& refused = refused_[static_cast<int>(why)];
  // Only the first refused path is kept, because a single refusal names its file while several are
  // only counted.
  if (refused.count++ == 0 && path != nullptr) refused.first = path;
  return false;
}

bool AddedFiles::addFile(const char* path) {
  // A sequence file counts as added whether or not it can be read; this object goes along to the
  // reader.
  if (vellato::base::sameName(vellato::files::extensionOf(path), "vlq")) {
    ReadSequenceFile(path, this);
    return true;
  }
  return addEntry(path);
}

void AddedFiles::tellRefusals(HWND owner) {
  std::string text;
  for (const RefusalText& reason : kRefusalTexts) {
    Refused& refused = refused_[static_cast<int>(reason.refusal)];
    if (refused.count == 0) continue;
    // Full reports the entry limit (8,192). The others report PATH_MAX - 1, the longest path
    // taken; NoMemory's texts hold no "#", so its limit goes unused.
    const std::string limit = WithThousands(reason.refusal == EntryRefusal::Full ? kMaxPlayListEntries : PATH_MAX - 1);
    std::string why = refused.count == 1 ? reason.one : reason.several;
    // Only the first "#" is replaced, and no text holds more than one.
    if (const size_t mark = why.find('#'); mark != std::string::npos) why.replace(mark, 1, limit);
    if (!text.empty()) text += "\n\n";
    if (refused.count == 1) {
      text += ShownName(refused.first) + "\nThis file was not added: " + why + ".";
    } else {
      text += WithThousands(refused.count) + " files were not added: " + why + ".";
    }
    // The tally is reset as it is told, so the next operation starts with nothing refused.
    refused = Refused{};
  }
  if (!text.empty()) MessageBox(owner, text.c_str(), "Vellato", MB_OK | MB_ICONEXCLAMATION);
}
