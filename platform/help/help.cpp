/*
 * Keeps the registered help pages, keyed by file name without folder, and answers WinHelp by
 * showing or closing one of them. RegisterHelpFile adds a page or replaces the one of the same
 * name; WinHelp finds it by name, ignoring case, and show records it as the open, shown page
 * before handing it to the viewer, if one is set. All of this lives in one static HelpState, and
 * both entry points return FALSE off the program's thread. resetHelp closes an open viewer and
 * forgets everything.
 */
#include "platform/help/help.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/help/help_window.h"
#include "platform/ui/window_object.h"

namespace vellato::platform {
namespace {

struct HelpFile {
  std::string name;  // without folder
  const char* title;
  const char* html;
};

struct HelpState {
  std::vector<HelpFile> files;
  HelpViewer* viewer = nullptr;
  bool open = false;
  HelpPage shown;
};

HelpState& state() {
  static HelpState s;
  return s;
}

// The text after the last '/' or '\\': "docs\\Guide.HLP" gives "Guide.HLP", and a path ending in a
// separator gives an empty name.
std::string baseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

// A linear search without case, so "C:/x/GUIDE.hlp" finds a page registered as "guide.HLP".
const HelpFile* findFile(const char* path) {
  const std::string name = baseName(path);
  for (const HelpFile& file : state().files) {
    if (strcasecmp(file.name.c_str(), name.c_str()) == 0) return &file;
  }
  return nullptr;
}

BOOL show(const HelpFile& file, const char* keyword) {
  HelpState& s = state();
  s.shown = HelpPage{file.title, file.html, ""};
  // A null keyword and "contents" in any case both leave the anchor empty, which is the top of the
  // page.
  if (keyword != nullptr && strcasecmp(keyword, "contents") != 0) s.shown.anchor = keyword;
  s.open = true;
  // The state above is updated even with no viewer, so the open flag and the shown page do not
  // depend on one.
  if (s.viewer != nullptr) s.viewer->showHelp(s.shown);
  return TRUE;
}

}  // namespace

void setHelpViewer(HelpViewer* viewer) { state().viewer = viewer; }

bool helpWindowOpen() { return state().open; }

HelpPage shownHelpPage() { return state().shown; }

void resetHelp() {
  HelpState& s = state();
  if (s.open && s.viewer != nullptr) s.viewer->closeHelp();
  s.files.clear();
  s.open = false;
  s.shown = HelpPage{};
}

}  // namespace vellato::platform

using namespace vellato::platform;

BOOL RegisterHelpFile(HINSTANCE, LPCSTR fileName, LPCSTR title, LPCSTR html) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (fileName == nullptr || html == nullptr || !onProgramThread()) return FALSE;
    // Only the name is copied; title and html stay pointers to the caller's text.
    const HelpFile file{baseName(fileName), title != nullptr ? title : "Help", html};
    // A name registered again replaces its entry in place, so there are never two entries that
    // findFile would have to choose between.
    for (HelpFile& known : state().files) {
      if (strcasecmp(known.name.c_str(), file.name.c_str()) == 0) {
        known = file;
        return TRUE;
      }
    }
    state().files.push_back(file);
    return TRUE;
  });
}

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, uintptr_t data) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (helpFile == nullptr || !onProgramThread()) return FALSE;
    const HelpFile* file = findFile(helpFile);
    // HELP_QUIT also needs a registered file name; an unknown one returns FALSE and closes
    // nothing.
    if (file == nullptr) return FALSE;
    HelpState& s = state();
    switch (command) {
      case HELP_QUIT:
        if (s.open && s.viewer != nullptr) s.viewer->closeHelp();
        s.open = false;
        return TRUE;
      case HELP_CONTENTS:
        return show(*file, nullptr);
      case HELP_KEY:
        // The data is read as a keyword's address; null data opens the top, as HELP_CONTENTS does.
        return show(*file, reinterpret_cast<const char*>(data));
      default:
        return FALSE;
    }
  });
}
