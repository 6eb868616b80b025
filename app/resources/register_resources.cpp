/*
 * Hands each dialog template, the string table, the icon and the help page to the platform, under
 * their resource numbers, for one instance.
 */
#include "app/resources/resources.h"
#include "platform/help/help.h"
#include "platform/ui/icon.h"

void RegisterResources(HINSTANCE instance) {
  RegisterDialogTemplate(instance, kPanelTemplate, &kPanelDialog);
  RegisterDialogTemplate(instance, kTrackTemplate, &kTrackDialog);
  RegisterDialogTemplate(instance, kVoiceTemplate, &kVoiceDialog);
  RegisterDialogTemplate(instance, kConfigTemplate, &kConfigDialog);
  RegisterDialogTemplate(instance, kChooserTemplate, &kChooserDialog);
  RegisterDialogTemplate(instance, kRenderTemplate, &kRenderDialog);
  RegisterDialogTemplate(instance, kLyricsTemplate, &kLyricsDialog);
  RegisterDialogTemplate(instance, kChannelsTemplate, &kChannelsDialog);
  RegisterDialogTemplate(instance, kLoopTemplate, &kLoopDialog);
  // The 144 entries, with IDs 2000 to 2127 and 2200 to 2215, are what InstrumentName's LoadString
  // finds for the same instance.
  RegisterStringTable(instance, kStringTable, kStringTableSize);
  RegisterIcon(instance, kProgramIcon, kProgramIconImage, kProgramIconImageSize);
  RegisterHelpFile(instance, kHelpFile, "Vellato Help", kHelpPage);
}
