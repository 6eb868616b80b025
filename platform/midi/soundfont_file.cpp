/*
 * Decides which SoundFont path the built-in synthesizer loads, and whether a file has a
 * SoundFont's form. soundFontToLoad walks a fixed order of sources that ends in systemSoundFont's
 * probe of fixed paths. hasSoundFontForm reads a file's first 12 bytes before any load is tried.
 */
#include "platform/midi/soundfont_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/path_text.h"
#include "platform/files/profile.h"
#include "platform/midi/midiout.h"

namespace vellato::midi {
namespace {

// Probed in this order; the first one that is a regular file wins.
constexpr const char* kSystemSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2"};
// Room for any path Linux allows, as the profile holds it.
constexpr int16_t kProfilePathRoom = 4096;

bool isRegularFile(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string systemSoundFont() {
  for (const char* path : kSystemSoundFonts) {
    if (isRegularFile(path)) return path;
  }
  return std::string();
}

std::string soundFontToLoad(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const char* fromEnvironment = std::getenv("VELLATO_SOUNDFONT");
  // An empty variable counts as unset.
  if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') return fromEnvironment;
  // Zero-filled, so the first byte stays '\0' unless the profile supplies a path.
  std::vector<char> fromProfile(kProfilePathRoom, '\0');
  GetProfileString(MIDI_MAPPER_PROFILE_SECTION, SYNTH_SOUNDFONT_PROFILE_KEY, "", fromProfile.data(), kProfilePathRoom);
  if (fromProfile[0] != '\0') return fromProfile.data();
  return systemSoundFont();
}

bool hasSoundFontForm(const std::string& path) {
  if (path.empty()) return false;
  int fd;
  do {
    // O_NONBLOCK keeps open from waiting on a FIFO, and an interrupted open is retried.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  unsigned char head[12] = {};
  std::size_t got = 0;
  // Only a regular file is read. The loop retries EINTR and stops at end of file, so a file
  // shorter than 12 bytes fails. A match is "RIFF", any 4-byte size, then "sfbk".
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    while (got < sizeof head) {
      const ssize_t n = ::read(fd, head + got, sizeof head - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

std::string soundFontName(const std::string& path) { return files::nameOf(path); }

}  // namespace vellato::midi
