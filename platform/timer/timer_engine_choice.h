// Which engine runs the multimedia timer: real time by default, virtual time
// for tests and offline rendering. A switch kills every event of both engines
// and starts the virtual clock at 0.
#pragma once

namespace vellato::timer {

void chooseVirtualTime(bool isVirtual);
bool isVirtualTime();

}  // namespace vellato::timer
