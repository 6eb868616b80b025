// Replacing a file so that readers see either the old or the new content,
// never a part.
#pragma once
#include <string>

#include "platform/platform_api.h"

namespace vellato {

// A replacement file beside the target (files/replacement_file.h), written,
// flushed to disk and renamed over the target (through a symbolic link to
// the file it names). On failure the old file is untouched, nothing is left
// beside it, the result is false and the system's error number of the failed
// step is in *error.
VELLATO_PLATFORM_API bool replaceFileAtomically(const std::string& path, const std::string& content,
                                                int* error = nullptr);

// Test seams for every following replacement, until reset with
// ReplaceStep::None. Write is halfway through the content; Link is once the
// new file has its temporary name, before the rename.
enum class ReplaceStep { None, Create, Write, Sync, Link, Rename };
// That step fails, as a full disk or a folder that cannot be written would
// make it fail.
VELLATO_PLATFORM_API void failReplaceStepForTesting(ReplaceStep step);
// The process is killed (SIGKILL) at that step, as a user or the system may
// kill it there; for tests that replace files in a child process.
VELLATO_PLATFORM_API void killAtReplaceStepForTesting(ReplaceStep step);

}  // namespace vellato
