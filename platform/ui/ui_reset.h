// Tests: puts the window system back to its start (no windows, an empty
// queue, no program classes, no program thread, a fresh headless script).
#pragma once

namespace vellato::platform {

void resetUi();

}  // namespace vellato::platform
