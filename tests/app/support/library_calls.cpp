/*
 * Records every call the program makes to the library's exported functions and then passes it on
 * to the library. Each RECORDED line defines an extern "C" function under the export's own name;
 * on its first call it looks up the library's definition, and on every call it appends a text line
 * such as "_SetChanMute(3, 1)" to one shared list under a mutex before calling through with the
 * same arguments. libraryCalls copies that list under the lock, libraryCallsTo filters the copy by
 * function name, and clearLibraryCalls empties it.
 */
#include "app/support/library_calls.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "library/tonekit.h"

namespace vellato::testing {
namespace {

std::mutex callsMutex;
// A function-local static, so the list is built on first use, even if a recorded export is called
// during another file's static initialisation.
std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}

void record(const char* name, std::initializer_list<long long> arguments) {
  std::string call = std::string(name) + "(";
  for (long long argument : arguments) {
    // While the text still ends in '(' no argument has been written, so the separator goes only
    // between arguments: {3, 1} gives "(3, 1)" and an empty list gives "()".
    if (call.back() != '(') call += ", ";
    call += std::to_string(argument);
  }
  // The text is built outside the lock; only the push onto the shared list is guarded.
  std::lock_guard lock(callsMutex);
  calls().push_back(call + ")");
}

// The library's own definition, which this executable's definition hides.
template <class Function>
Function libraryDefinition(const char* name) {
  // RTLD_NEXT searches only the objects loaded after this executable, so it skips the recording
  // definition and finds the library's.
  void* address = dlsym(RTLD_NEXT, name);
  Function function = nullptr;
  static_assert(sizeof function == sizeof address);
  // The object pointer from dlsym is copied bytewise into the function pointer; the static_assert
  // above guarantees the two have the same size.
  std::memcpy(&function, &address, sizeof function);
  return function;
}

}  // namespace

std::vector<std::string> libraryCalls() {
  std::lock_guard lock(callsMutex);
  // A copy is returned so callers can walk it without holding the lock.
  return calls();
}

std::vector<std::string> libraryCallsTo(std::initializer_list<const char*> names) {
  std::vector<std::string> chosen;
  for (const std::string& call : libraryCalls()) {
    for (const char* name : names) {
      // Only the part before '(' is compared, and it must equal the whole name, so "_SetTempo"
      // does not pick up "_SetTempoPercent"; a name given twice adds each matching call twice.
      if (call.compare(0, call.find('('), name) == 0) chosen.push_back(call);
    }
  }
  return chosen;
}

void clearLibraryCalls() {
  std::lock_guard lock(callsMutex);
  calls().clear();
}

}  // namespace vellato::testing

// The static local resolves the library's definition once per export, on its first call; every
// later call reuses it.
#define RECORDED(Result, name, Parameters, ...)                                              \
  extern "C" Result name Parameters {                                                        \
    static const auto library = vellato::testing::libraryDefinition<decltype(&name)>(#name); \
    vellato::testing::record(#name, {__VA_ARGS__});                                          \
    return library(__VA_ARGS__);                                                             \
  }

RECORDED(void, _InitMessageBuf, (void))
RECORDED(void, _TermMessageBuf, (void))
RECORDED(int16_t, _MMDllStart, (void))
RECORDED(int16_t, _MMDllEnd, (void))
RECORDED(void, _InitNoteMap, (void))
RECORDED(void, _AllOff, (void))
RECORDED(int16_t, _SetTempo, (int16_t bpm), bpm)
RECORDED(int16_t, _SetTempoPercent, (int16_t percent), percent)
RECORDED(int16_t, _OpenMidi, (int16_t device), device)
RECORDED(int16_t, _CloseMidi, (void))
RECORDED(HWND, _SetControlWnd, (HWND window), window)
RECORDED(int16_t, _SetChanMute, (int16_t channel, int16_t flag), channel, flag)
RECORDED(int16_t, _SetConfigMode, (int16_t mode), mode)
RECORDED(int16_t, _SetAbsVolume, (int16_t flag), flag)
RECORDED(int16_t, _SetMasterVolume, (int16_t volume), volume)
RECORDED(int16_t, _SetMidiVolume, (uint32_t volume), volume)
RECORDED(int16_t, _SetTranspose, (int16_t semitones), semitones)
RECORDED(int16_t, _SetBeatsMeasure, (int16_t beats), beats)
RECORDED(int16_t, _SetCurrMeasure, (int16_t measure), measure)
RECORDED(int16_t, _SetDebugFlag, (int16_t flag), flag)
RECORDED(int16_t, _StopPlay, (void))
RECORDED(int16_t, _ResumePlay, (void))
RECORDED(int16_t, _TermPlay, (void))
RECORDED(void, _CloseMid, (void))
RECORDED(int16_t, _Play, (int32_t startTick), startTick)
RECORDED(int16_t, _SetLoop, (int32_t fromTick, int32_t toTick), fromTick, toTick)
RECORDED(int16_t, _SetChanVolume, (int16_t channel, int16_t value), channel, value)
RECORDED(int16_t, _SetVoice, (int16_t channel, int16_t program), channel, program)
