/*
 * Works out where the program's files live: home from $HOME or the user database, the config and
 * state folders from the XDG variables or fallbacks under home, the runtime folder from
 * $XDG_RUNTIME_DIR or the state folder, and profile paths inside the config folder. runtimeFolder
 * depends on makeFolders, which creates a path's folders one level at a time from the root down.
 */
#include "platform/files/paths.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/path_text.h"

namespace vellato {

std::string homeFolder() {
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // No usable $HOME (services, stripped environments): ask the user database.
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // The strings that found points to are kept in buffer; found stays null when the user has no
  // entry.
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/tmp";
}

namespace {

// XDG base folders must be absolute; a relative value is ignored.
std::string baseFolder(const char* variable, const char* fallbackUnderHome) {
  const char* value = getenv(variable);
  std::string base =
      (value != nullptr && value[0] == '/') ? std::string(value) : files::joinPath(homeFolder(), fallbackUnderHome);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/vellato";
}

}  // namespace

std::string configFolder() { return baseFolder("XDG_CONFIG_HOME", ".config"); }

std::string stateFolder() { return baseFolder("XDG_STATE_HOME", ".local/state"); }

std::string runtimeFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    std::string folder(runtime);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  const std::string state = stateFolder();
  makeFolders(state);
  return state;
}

std::string profilePath() {
  const char* chosen = getenv("VELLATO_PROFILE");
  if (chosen != nullptr && chosen[0] != '\0') return chosen;
  return files::joinPath(configFolder(), "vellato.ini");
}

std::string privateProfilePath(const char* file) {
  if (file == nullptr || file[0] == '\0') return {};
  std::string name(file);
  // Any slash, even in a relative name such as "a/b.ini", means the name is used as given.
  if (name.find('/') != std::string::npos) return name;
  return files::joinPath(configFolder(), name);
}

bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // The search starts at 1 so the root's slash makes no empty part. For "/a/b" it makes "/a", then
  // "/a/b" (substr to npos is the whole path).
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  // EEXIST is also set when a file holds the name, so this check is what tells a real folder
  // apart.
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vellato
