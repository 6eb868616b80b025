// How many timeBeginPeriod calls still wait for their timeEndPeriod.
#pragma once

namespace vellato::timer {

unsigned long outstandingPeriodRequests();

}  // namespace vellato::timer
