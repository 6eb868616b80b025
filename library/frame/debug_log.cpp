// The debug kit's writers: an append-only log file, debug.out in the
// program's state folder, and one profile value written as a number.
#include <cstdio>
#include <string>

#include "library/frame/library_lock.h"
#include "library/tonekit.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/files/profile.h"

namespace tonekit {
namespace {

// Filled when the log is created; its path reopens the log for each write.
OFSTRUCT logOpenInfo{};
// The handle that creating the log returned while the log is on; 0 = off.
HFILE logEnabled = 0;

}  // namespace
}  // namespace tonekit

extern "C" void _newWinDebugFile(void) {
  tonekit::locked([] {
    tonekit::logEnabled = 0;
    const std::string folder = vellato::stateFolder();
    if (!vellato::makeFolders(folder)) return;
    const std::string path = folder + "/debug.out";
    const HFILE created = OpenFile(path.c_str(), &tonekit::logOpenInfo, OF_CREATE | OF_WRITE);
    if (created == HFILE_ERROR) return;
    _lclose(created);
    tonekit::logEnabled = created;
  });
}

extern "C" void _writeWinDebugFile(const char* bytes, int16_t count) {
  tonekit::locked([&] {
    if (tonekit::logEnabled == 0) return;
    const HFILE log = OpenFile(nullptr, &tonekit::logOpenInfo, OF_REOPEN | OF_WRITE);
    if (log == HFILE_ERROR) {
      tonekit::logEnabled = 0;
      return;
    }
    _llseek(log, 0, 2);
    if (bytes != nullptr && count > 0) _lwrite(log, bytes, static_cast<uint32_t>(count));
    _lclose(log);
  });
}

extern "C" BOOL _WritePrivateProfileInt(const char* section, const char* key, int16_t value, const char* file) {
  return tonekit::locked(BOOL{FALSE}, [&] {
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileString(section, key, text, file);
  });
}
