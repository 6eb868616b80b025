// Scratch folders for the file choosers: a root with a home, songs of every
// MIDI extension in several cases, other files, hidden ones, and volumes
// mounted (after a mount table of their own) under the media folders. The
// choosers see only these while the object lives. Also a template like the
// program's MIDI file chooser (an "Add" button, a list of selected files).
#pragma once
#include <string>
#include <vector>

#include "platform/choosers/file_chooser.h"
#include "platform/ui/dialog.h"
#include "support/scratch_folder.h"

namespace vellato::testing {

class ChooserFolders {
 public:
  ChooserFolders();
  ~ChooserFolders();
  ChooserFolders(const ChooserFolders&) = delete;
  ChooserFolders& operator=(const ChooserFolders&) = delete;

  std::string root() const { return scratch_.path(); }
  std::string home() const { return root() + "/home/ana"; }
  std::string songs() const { return home() + "/Songs"; }  // where a chooser starts
  // Mounted: media/ana/USB STICK, mnt/disk, run/media/<user>/CARD. Not mounted: mnt/spare.
  std::string usb() const { return root() + "/media/ana/USB STICK"; }
  std::string disk() const { return root() + "/mnt/disk"; }
  std::string card() const;
  const ScratchFolder& scratch() const { return scratch_; }

 private:
  ScratchFolder scratch_;
};

// Registered under this number by tests that ask for the program's template.
constexpr UINT kProgramChooserTemplate = 1536;
constexpr int16_t kSelectedFiles = 1039;
const DLGTEMPLATE& programChooserTemplate();

// A hook as the program's: "D&one" on the cancel button, each confirmed file
// added to Selected Files and refused, so that the chooser stays open.
struct ConfirmedFile {
  std::string path;
  std::string name;       // from nFileOffset
  std::string extension;  // from nFileExtension
};
struct ProgramHookLog {
  bool initialised = false;
  std::vector<ConfirmedFile> confirmed;
};
ProgramHookLog& programHookLog();  // tests clear it in their SetUp
UINT programLikeHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The program's MIDI file chooser request over `file` (set to "*.mid"):
// its two types, its title, its flags, the template and the hook above.
OPENFILENAME midiFileRequest(char* file, DWORD size);
// The program's save chooser request over `file`, which holds the proposed name.
OPENFILENAME sequenceSaveRequest(char* file, DWORD size);

}  // namespace vellato::testing
