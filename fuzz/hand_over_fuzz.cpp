// Decodes the input as the body of a hand-over message and checks the
// decoder's promises: what it takes holds whole paths only, and is exactly
// what encoding those files gives back.
#include <limits.h>

#include <string_view>

#include "fuzz/support/fuzz_input.h"
#include "platform/desktop/file_hand_over.h"

using vellato::desktop::decodeHandedFiles;
using vellato::desktop::encodeHandedFiles;
using vellato::desktop::HandedFiles;
using vellato::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  HandedFiles files;
  if (!decodeHandedFiles(body, files)) return 0;
  require(body.size() <= vellato::desktop::kMaxHandOverBytes, "a body past the limit is refused");
  for (const std::string& path : files.paths) {
    require(!path.empty() && path[0] == '/', "every path is whole");
    require(path.size() < PATH_MAX, "every path fits");
    require(path.find('\0') == std::string::npos, "no path holds a zero byte");
  }
  require(encodeHandedFiles(files) == body, "the files encode back to the very body");
  return 0;
}
