// Whether a JACK server (or PipeWire's JACK) runs, for the modules that use
// one: JACK MIDI and the built-in synthesizer's audio output. Compiled into
// each of them, since libjack is loaded only with them.
#pragma once
#include <string>

namespace vellato::midi {

// libjack prints its failures (no server, above all) on stderr; the platform
// reports them through its return codes. Idempotent.
void silenceJackLibrary();

// Asked without starting or waiting for a server (JackNoStartServer), as a
// client of that name, and at most `timeoutMilliseconds` long in any case.
bool jackServerRuns(const std::string& clientName, int timeoutMilliseconds);

// The program's name (the name of our JACK clients): "vellato", "tkplay".
std::string jackClientName();

}  // namespace vellato::midi
