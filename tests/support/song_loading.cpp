/*
 * Loads songs into tonekit the way the program does, and lists the MIDI files of a folder for the
 * corpus tests.
 */
#include "support/song_loading.h"

#include <dirent.h>

#include <algorithm>

#include "library/tonekit.h"
#include "platform/files/file.h"
#include "support/scratch_folder.h"

namespace vellato::testing {

int16_t loadSongFile(const std::string& path) {
  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file < 0) return -1;
  const int16_t count = _ReadMid(file);
  _lclose(file);
  // Every chunk index below the count is opened; a count of zero or less opens none.
  for (int16_t chunk = 0; chunk < count; ++chunk) _OpenChunk(chunk);
  return count;
}

int16_t loadSong(const Bytes& bytes) {
  ScratchFolder folder;
  folder.write("song.mid", std::string(bytes.begin(), bytes.end()));
  return loadSongFile(folder.file("song.mid"));
}

std::vector<std::string> midiFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // Keeps names longer than four characters that end in lowercase .mid, so a file named just
      // .mid is skipped.
      if (name.size() > 4 && name.substr(name.size() - 4) == ".mid") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string corpusFolder() { return VELLATO_SOURCE_DIR "/tests/data/edge-cases"; }

}  // namespace vellato::testing
