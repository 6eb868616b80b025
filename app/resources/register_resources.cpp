#include "app/resources/resources.h"
#include "platform/help/help.h"
#include "platform/ui/icon.h"

void RegisterResources(HINSTANCE instance) {
  RegisterDialogTemplate(instance, kPanelTemplate, &kPanelDialog);
  RegisterDialogTemplate(instance, kConfigTemplate, &kConfigDialog);
  RegisterDialogTemplate(instance, kChooserTemplate, &kChooserDialog);
  RegisterIcon(instance, kProgramIcon, kProgramIconImage, kProgramIconImageSize);
  RegisterHelpFile(instance, kHelpFile, "Vellato Help", kHelpPage);
}
