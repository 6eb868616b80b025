// Scratch folders for the file choosers: a root with a home, songs of every
// MIDI extension in several cases, other files, hidden ones, and volumes
// mounted (after a mount table of their own) under the media folders. The
// choosers see only these while the object lives. Also a template like the
// program's MIDI file chooser (an "Add" button, a list of selected files).
#pragma once
#include <string>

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

}  // namespace vellato::testing
