// Loads a song into tonekit the way the program does: open the file, _ReadMid,
// close the handle, then _OpenChunk on every chunk read. Shared by the tests
// and the load benchmark.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "support/smf_builder.h"

namespace vellato::testing {

// The count _ReadMid returned; -1 when the file cannot be opened.
int16_t loadSongFile(const std::string& path);
// Writes the bytes to a private temporary file and loads it.
int16_t loadSong(const Bytes& bytes);
// The names of the *.mid files in the folder, sorted; none when it cannot be read.
std::vector<std::string> midiFilesIn(const std::string& folder);
// The edge-case corpus that the repository carries (tests/data/edge-cases).
std::string corpusFolder();

}  // namespace vellato::testing
