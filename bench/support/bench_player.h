// Plays the loaded song in real time the way the program does: a hidden
// control window receives the position notices and the end command, and one
// message loop takes them and the text lines until the song has ended.
#pragma once
#include <cstdint>

namespace vellato::bench {

// Starts the library's output on the MIDI mapper (the capture device when
// installed) with neutral mixer settings; false when the output cannot open.
bool startLibrary();
void stopLibrary();
// Plays from tick 0 to the end; returns false when play did not start.
bool playToEnd();

}  // namespace vellato::bench
