/*
 * Defines the shared `app` record and resets it to zeros plus four start values.
 */
#include "app/app.h"

AppState app;

void ResetAppState() {
  app = AppState{};
  app.currentEntry = -1;
  app.settingsEntry = -1;
  app.outputDevice = -1;
  app.testChannel = 1;
}
