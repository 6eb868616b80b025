// Files a user names (chosen, given on the command line, handed over by
// another copy, dropped, named in a sequence file; the profile), opened for
// reading one way: a regular file only, symbolic links followed. A FIFO, a
// device or a socket is refused as an unreadable file is, and never waited
// on: the open does not block, and the file's kind is checked before a byte
// is read.
#pragma once
#include <cstddef>
#include <string>

#include "platform/platform_api.h"
#include "platform/types.h"

namespace vellato::files {

// A descriptor open for reading (its reads block as a file's do), or -1 with
// errno set: the open's own error, EISDIR for a folder, EINVAL for anything
// else that is not a regular file.
int openRegularFile(const char* path);
// The same as a handle of the file layer (_lread, _llseek, _lclose), or
// HFILE_ERROR with errno set.
VELLATO_PLATFORM_API HFILE openUserFile(const char* path);

enum class ReadResult { Read, Missing, Failed };
// The whole file into `content` (emptied unless Read). Missing only when
// nothing is at the path; Failed when it cannot be opened or read, is not a
// regular file, or holds more than maxBytes (a file that says so is refused
// before it is read).
VELLATO_PLATFORM_API ReadResult readWholeFile(const std::string& path, std::string& content, size_t maxBytes);

// The file layer's handle for a descriptor opened elsewhere in the platform,
// which the handle then owns; HFILE_ERROR (the descriptor closed) when no
// handle is left.
HFILE adoptDescriptor(int fd);

}  // namespace vellato::files
