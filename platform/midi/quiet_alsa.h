// The ALSA library reports its errors on stderr unless told otherwise; the
// platform reports failures through its return codes only.
#pragma once

namespace vellato::midi {

// Routes ALSA library messages to nothing (once per process; idempotent).
void silenceAlsaLibrary();

}  // namespace vellato::midi
