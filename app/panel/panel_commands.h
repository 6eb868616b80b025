// The panel's buttons and the transport they drive.
#pragma once
#include "platform/types.h"

// The command handler: non-zero for the commands it knows.
BOOL PanelCommand(WORD id, LPARAM lParam);
// Enables the panel's buttons that fit the transport state.
void UpdateTransportButtons();
// Play or resume started nothing (the entry holds no song that plays, or
// nothing of it was left): the panel is stopped with the Play caption, and
// a list that plays goes on to its next entry.
void NothingPlays(bool listPlays);
// After files were added to the play list (by the chooser or from outside
// the program): the first entry is loaded when the list was empty before,
// and the focus goes to Play. Nothing when the list is still empty.
void FilesOpened(bool wasEmpty);
// The entry before the one loaded (at the first, the start of its song),
// playing on when a song played; false while the list is empty.
bool PreviousCommand();
