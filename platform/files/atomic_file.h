// Reading a small text file whole, and replacing one so that readers see
// either the old or the new content, never a part.
#pragma once
#include <string>

namespace vellato {

enum class ReadResult { Read, Missing, Failed };

// Missing only when the file does not exist; Failed when it exists but cannot
// be read or is larger than maxBytes.
ReadResult readWholeFile(const std::string& path, std::string& content, size_t maxBytes);

// Temporary file in the same folder, write, fsync, rename over the target
// (through a symbolic link to its target). On failure the old file is
// untouched, the temporary file removed, the result false and the system's
// error number of the failed step in *error.
bool replaceFileAtomically(const std::string& path, const std::string& content, int* error = nullptr);

// Test seam: that step of every following replacement fails, as a full disk
// or a folder that cannot be written would make it fail, until reset with
// ReplaceStep::None.
enum class ReplaceStep { None, Create, Write, Sync, Rename };
void failReplaceStepForTesting(ReplaceStep step);

}  // namespace vellato
