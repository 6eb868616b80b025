#include "support/song_loading.h"

#include "library/tonekit.h"
#include "platform/files/file.h"
#include "support/scratch_folder.h"

namespace vellato::testing {

int16_t loadSongFile(const std::string& path) {
  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file < 0) return -1;
  const int16_t count = _ReadMid(file);
  _lclose(file);
  for (int16_t chunk = 0; chunk < count; ++chunk) _OpenChunk(chunk);
  return count;
}

int16_t loadSong(const Bytes& bytes) {
  ScratchFolder folder;
  folder.write("song.mid", std::string(bytes.begin(), bytes.end()));
  return loadSongFile(folder.file("song.mid"));
}

}  // namespace vellato::testing
