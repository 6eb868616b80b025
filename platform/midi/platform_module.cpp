#include "platform/midi/platform_module.h"

#include <dlfcn.h>

#include "platform/files/path_text.h"

namespace vellato::midi {

std::string platformModulePath(const char* fileName) {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&platformModulePath), &self) == 0 || self.dli_fname == nullptr) return "";
  return files::joinPath(files::joinPath(files::folderOf(self.dli_fname), "vellato"), fileName);
}

void* platformModuleSymbol(const char* fileName, const char* symbol) {
  // Kept open for the life of the process, like everything the module makes.
  void* module = dlopen(platformModulePath(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  return module != nullptr ? dlsym(module, symbol) : nullptr;
}

}  // namespace vellato::midi
