// The device part of the panel's status line tells of trouble with the
// output while a song plays: "Device lost" once its server has gone (sending
// does nothing; the next Play opens the device again), "N dropped" when
// messages found no room in it. What the label says otherwise (the device's
// name, or the synthesizer's state) comes back once the trouble is over.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/panel/device_status.h"
#include "app/panel/synth_status.h"
#include "app/resources/resources.h"
#include "platform/midi/midiout.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

constexpr int kLabelBuffer = 64;
char shownTrouble[kLabelBuffer] = "";  // what the label says now; empty: no trouble shown

}  // namespace

void ShowDeviceTrouble() {
  if (app.hPanel == 0) return;
  char trouble[kLabelBuffer] = "";
  if (midiOutDeviceLost() != 0) {
    std::snprintf(trouble, sizeof trouble, "Device lost");
  } else if (const DWORD dropped = midiOutDroppedMessages(); dropped != 0) {
    std::snprintf(trouble, sizeof trouble, "%lu dropped", static_cast<unsigned long>(dropped));
  }
  char label[kLabelBuffer] = "";
  GetDlgItemText(app.hPanel, kDeviceStatus, label, kLabelBuffer);
  if (trouble[0] != '\0') {
    if (std::strcmp(label, trouble) != 0) SetDlgItemText(app.hPanel, kDeviceStatus, trouble);
    std::memcpy(shownTrouble, trouble, sizeof shownTrouble);
    return;
  }
  if (shownTrouble[0] == '\0') return;
  const bool stillShown = std::strcmp(label, shownTrouble) == 0;
  shownTrouble[0] = '\0';
  if (stillShown) ShowDeviceStatus();
}
