// The C boundary: nothing thrown may leave through an extern "C" function.
// Every C entry of the platform and of the library runs its body through
// guarded(), which turns any exception into the failure result that the
// function's contract gives (each family states its own at the top of its
// chief header).
#pragma once
#include <type_traits>

namespace vellato::base {

template <typename Body>
auto guarded(std::type_identity_t<std::invoke_result_t<Body&>> failure, Body&& body) noexcept
    -> std::invoke_result_t<Body&> {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// For an entry without a result: a failure leaves nothing to report.
template <typename Body>
void guarded(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace vellato::base
