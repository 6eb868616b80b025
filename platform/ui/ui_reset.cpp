/*
 * Returns the window system to its starting state for tests: top-level windows are destroyed
 * first, then the queue, pending message boxes, program classes and headless script are cleared.
 */
#include "platform/ui/ui_reset.h"

#include "platform/headless/headless_frontend.h"
#include "platform/ui/message_box_requests.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/program_thread.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_model.h"

namespace vellato::platform {

void resetUi() {
  if (onProgramThread()) {
    for (HWND h : WindowModel::topLevelWindows()) DestroyWindow(h);
  }
  messageQueue().clear();
  dropRequestedMessageBoxes();
  unregisterProgramClasses();
  headlessFrontEnd().reset();
}

}  // namespace vellato::platform
