// Where the program keeps its files: the config folder (profile and bare-named
// private profiles) and the state folder (debug log), after the XDG rules.
#pragma once
#include <string>

#include "platform/platform_api.h"

namespace vellato {

// $HOME when it is absolute, else the user database's home, else /tmp.
std::string homeFolder();
// $XDG_CONFIG_HOME/vellato, else ~/.config/vellato. No trailing slash.
VELLATO_PLATFORM_API std::string configFolder();
// $XDG_STATE_HOME/vellato, else ~/.local/state/vellato. No trailing slash.
VELLATO_PLATFORM_API std::string stateFolder();
// Where a running copy keeps what lives only while it runs (its instance
// lock, its hand-over socket): $XDG_RUNTIME_DIR when it is absolute, else the
// state folder, made when missing. No trailing slash.
std::string runtimeFolder();
// $VELLATO_PROFILE when set and not empty, else configFolder()/vellato.ini.
VELLATO_PLATFORM_API std::string profilePath();
// A bare file name (no slash) lives in the config folder; a path is used as
// given. Empty when the name is empty or null.
VELLATO_PLATFORM_API std::string privateProfilePath(const char* file);
// Creates the folder and its missing parents (mode 0700); true if it exists
// afterwards.
VELLATO_PLATFORM_API bool makeFolders(const std::string& folder);

}  // namespace vellato
