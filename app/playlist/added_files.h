#pragma once
#include <string>

#include "app/playlist/play_list.h"
#include "platform/types.h"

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
