// A new file that takes a target's place only once it is whole. It is
// written without a name (O_TMPFILE) in the target's folder, so a process
// killed meanwhile leaves nothing behind, then linked in under a temporary
// name and renamed over the target: the target is always the old file or the
// new one whole. The temporary name fits the folder's file system whatever
// the target's length, and is the same for the same target, so the next
// replacement clears what a process killed between the link and the rename
// left. Where the file system has no unnamed files, the file is written under
// that name from the start.
#pragma once
#include <sys/types.h>

#include <string>

#include "platform/platform_api.h"

namespace vellato::files {

// The temporary name beside `target` (a path): in its folder, a dot and the
// target's name, cut to the file system's limit and told apart by a hash of
// the whole name when cut.
VELLATO_PLATFORM_API std::string temporaryNameFor(const std::string& target);

class VELLATO_PLATFORM_API ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();  // an uncommitted file is discarded
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the file that is to replace `target` (a symbolic link is followed
  // to the file it names), with `mode` less the umask. False with errno set.
  bool create(const std::string& target, mode_t mode);
  // Open for reading and writing until commit or discard.
  int descriptor() const { return fd_; }
  // Links the written file in under its temporary name (commit does it when
  // it is not done yet); false with errno set.
  bool linkIn();
  // Gives the written file the target's name, then closes it; false with
  // errno set, the file discarded and the target as it was.
  bool commit();
  void discard();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool named_ = false;  // written under temporary_ from the start
};

}  // namespace vellato::files
