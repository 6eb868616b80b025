// The play list as a sequence file (.vlq).
#pragma once
#include <stdint.h>

class AddedFiles;

// Writes the play list with its settings to `path`, replacing any file there
// only once the whole new one is on disk: 1, or 0 with the old file as it was
// and the system's error number in *error (EFBIG: the text would be larger
// than a sequence file may be).
int16_t WriteSequenceFile(const char* path, int* error = nullptr);
// Appends the file's entries to the play list, saves the live settings back
// into their entry and loads the first entry: 1, or 0 when it cannot be read
// (nothing changes). What the play list refuses goes to `added`, else is
// told in a message box of its own.
int16_t ReadSequenceFile(const char* path, AddedFiles* added = nullptr);
