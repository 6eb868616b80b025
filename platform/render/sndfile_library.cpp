/*
 * Loads the libsndfile shared library at run time on the first call of sndfileLibrary and fills a
 * table with the functions the audio file writer calls. The result, either that table or nullptr,
 * is worked out once and handed to every later caller.
 */
#include "platform/render/sndfile_library.h"

#include <dlfcn.h>

namespace vellato::render {
namespace {

// The library's name and version in its package (libsndfile1).
constexpr const char* kSoname = "libsndfile.so.1";

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const SndfileLibrary* load() {
  // Kept open for the life of the process.
  void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static SndfileLibrary functions{};
  const bool found =
      find(library, "sf_open_virtual", functions.openVirtual) && find(library, "sf_command", functions.command) &&
      find(library, "sf_writef_float", functions.writefFloat) &&
      find(library, "sf_writef_short", functions.writefShort) && find(library, "sf_close", functions.close);
  return found ? &functions : nullptr;
}

}  // namespace

const SndfileLibrary* sndfileLibrary() {
  // This is a function-local static, so load runs only on the first call and a failed load is
  // never tried again.
  static const SndfileLibrary* const loaded = load();
  return loaded;
}

}  // namespace vellato::render
