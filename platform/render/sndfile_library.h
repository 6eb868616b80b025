// libsndfile, loaded when the first audio file is opened for a render: a
// process that never renders maps none of it (nor the FLAC, Vorbis, Opus and
// MPEG libraries it brings).
#pragma once
#include <sndfile.h>

namespace vellato::render {

// The libsndfile functions the audio file writer uses.
struct SndfileLibrary {
  decltype(&sf_open_virtual) openVirtual;
  decltype(&sf_command) command;
  decltype(&sf_writef_float) writefFloat;
  decltype(&sf_writef_short) writefShort;
  decltype(&sf_close) close;
};

// nullptr when the library cannot be loaded (then it is not tried again).
const SndfileLibrary* sndfileLibrary();

}  // namespace vellato::render
