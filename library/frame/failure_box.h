// Failure boxes: an owner-less notice with a caption, a text and an OK button.
// A box asked for while the calling thread holds the library lock waits in a
// small fixed list and is shown when that thread's outermost lock is released,
// so no modal loop ever runs with the lock held (which would stall the timer
// callback and let the loop re-enter the library in the middle of an export).
#pragma once
#include <cstddef>

#include "platform/base/bounded_fifo.h"

namespace tonekit {

// Holds 199 characters of text, as the formatting buffer does.
constexpr size_t kFailureTextSize = 200;
constexpr size_t kFailureCaptionSize = 128;
// Boxes beyond this many, asked for within one outermost lock, are dropped.
constexpr int kWaitingFailureBoxes = 4;

struct FailureBox {
  char caption[kFailureCaptionSize];
  char text[kFailureTextSize];
};

using WaitingFailureBoxes = vellato::base::BoundedFifo<FailureBox, kWaitingFailureBoxes>;

// These three are called with the library lock held.
bool failureBoxesWaiting();
void takeWaitingFailureBoxes(WaitingFailureBoxes& out);
// Called after the lock is released.
void showFailureBoxes(WaitingFailureBoxes& boxes);

}  // namespace tonekit
