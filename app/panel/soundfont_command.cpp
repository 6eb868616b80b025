// "SoundFont…" of the panel's system menu: the user chooses the built-in
// synthesizer's SoundFont (.sf2 or .sf3) with the open chooser, which starts
// where SoundFonts live. The file loads in the background; once it has, the
// choice goes into the profile ([Vellato] SoundFont) for the synthesizer,
// the render and tkplay. A file that is not a usable SoundFont is refused
// with a message, and the SoundFont before stays. Not while a song plays, nor
// while a choice still loads.
#include <string>

#include "app/app.h"
#include "app/panel/panel_commands.h"
#include "app/panel/soundfont_command.h"
#include "app/panel/synth_status.h"
#include "app/playlist/file_choosers.h"
#include "platform/base/text.h"
#include "platform/choosers/folder_access.h"
#include "platform/files/path_text.h"
#include "platform/files/profile.h"
#include "platform/midi/midiout.h"
#include "platform/ui/dialog.h"
#include "platform/ui/system_menu.h"
#include "platform/ui/window.h"

namespace {

// Where Debian's packages, other distributions and the user keep SoundFonts,
// as the chooser offers them among its places; each ends in a zero byte.
constexpr char kSoundFontPlaces[] = "/usr/share/sounds/sf2\0/usr/share/soundfonts\0~/.local/share/soundfonts\0";

// The folder of the SoundFont in use, else the first of the places there is.
std::string StartFolder(const SYNTHSTATE& now) {
  if (const std::string folder = vellato::files::folderOf(now.szSoundFont); folder != "." && folder != "/") {
    if (vellato::choosers::pathKind(folder) == vellato::choosers::PathKind::Folder) return folder;
  }
  for (const char* place = kSoundFontPlaces; place[0] != '\0'; place += std::char_traits<char>::length(place) + 1) {
    std::string path = place;
    if (path.starts_with("~/")) path = vellato::choosers::homeFolder() + path.substr(1);
    if (vellato::choosers::pathKind(path) == vellato::choosers::PathKind::Folder) return path;
  }
  return std::string();
}

void Refuse(const std::string& path) {
  const std::string text = path + "\nThis file is not a usable SoundFont; the SoundFont in use stays.";
  MessageBox(app.hPanel, text.c_str(), "Vellato", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void EnableSoundFontCommand() {
  if (app.hPanel == 0) return;
  const bool possible = _TestPlay() == 0 && app.soundFontChoice[0] == '\0';
  EnableMenuItem(GetSystemMenu(app.hPanel, FALSE), kSoundFontCommand, possible ? MF_ENABLED : MF_GRAYED);
}

void SoundFontCommand() {
  if (_TestPlay() != 0 || app.soundFontChoice[0] != '\0') return;
  const std::string start = StartFolder(SynthStateNow());
  app.fileNameBuffer[0] = '\0';
  if (ChooseSoundFontFile(app.fileNameBuffer, app.hPanel, start.c_str(), kSoundFontPlaces) != 1) return;
  const std::string path = app.fileNameBuffer;
  if (midiSynthLoadSoundFont(path.c_str()) != MMSYSERR_NOERROR) {
    Refuse(path);
    return;
  }
  vellato::base::copyText(app.soundFontChoice, sizeof app.soundFontChoice, std::string_view(path));
  FinishSoundFontChoice();  // at once when the file was loaded already
  ShowDeviceStatus();
  UpdateTransportButtons();
}

void FinishSoundFontChoice() {
  if (app.soundFontChoice[0] == '\0') return;
  const SYNTHSTATE now = SynthStateNow();
  if (now.wState == SYNTH_LOADING) return;
  const std::string path = app.soundFontChoice;
  app.soundFontChoice[0] = '\0';
  // Loaded: usable, even where no audio output starts.
  const bool loaded = now.wState == SYNTH_READY || (now.wState == SYNTH_FAILED && now.wError == MMSYSERR_NODRIVER);
  if (loaded && path == now.szSoundFont) {
    WriteProfileString(kProfileSection, SYNTH_SOUNDFONT_PROFILE_KEY, path.c_str());
    return;
  }
  // The SoundFont chosen before comes back; it stayed loaded.
  midiSynthLoadSoundFont(nullptr);
  Refuse(path);
}
