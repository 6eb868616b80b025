// Modules of the platform: parts with heavy dependencies (FluidSynth, the
// ALSA sequencer and RtMidi) built as libraries of their own and loaded the
// first time they are needed, so a process that never uses them maps none of
// what they pull in. They live in the folder "vellato" beside the platform
// library, in the build tree and installed; a loaded module stays until the
// process ends.
#pragma once
#include <string>

namespace vellato::midi {

// Where a module of that file name is looked for.
std::string platformModulePath(const char* fileName);
// The address of `symbol` in the module, loading it the first time; nullptr
// when the module or the symbol cannot be found.
void* platformModuleSymbol(const char* fileName, const char* symbol);

}  // namespace vellato::midi
