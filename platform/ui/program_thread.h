// The program's thread owns the windows and runs the loop: it is the
// process's main thread, where main() runs WinMain and the front-end lives.
// Other threads may only post (and ask for message boxes).
#pragma once

namespace vellato::platform {

bool onProgramThread();

}  // namespace vellato::platform
