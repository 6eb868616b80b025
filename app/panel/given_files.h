// Files given from outside the chooser: the command line, another copy, a drop.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/ui/drop_files.h"

// Added as the chooser adds them; with `play`, played unless a song already plays.
void OpenGivenFiles(const std::vector<std::string>& paths, bool play);
// The panel takes MIDI files and sequence files dropped on it.
void AcceptDroppedFiles(HWND panel);
BOOL DropFiles(HDROP drop);
// The panel in front of the desktop's windows; opened first when the program is an icon.
void BringPanelToFront();
