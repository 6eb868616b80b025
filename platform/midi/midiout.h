// MIDI output devices, with C linkage and the classic error numbers.
//
// Failures. Nothing thrown ever leaves these functions. Each returns
// MMSYSERR_NOERROR (0) or the error number of what went wrong: a bad device
// number or handle, a device already open, one that cannot start (below), the
// system out of memory (MMSYSERR_NOMEM). midiOutGetNumDevs returns 0 when the
// devices cannot be listed.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_NOTENABLED 3
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define MIDIERR_UNPREPARED 64
#define MIDIERR_STILLPLAYING 65
#define MIDIERR_NOMAP 66
#define MIDIERR_NOTREADY 67
#define MIDIERR_NODEVICE 68
#define MIDIERR_INVALIDSETUP 69

#ifdef __cplusplus
inline constexpr UINT MIDI_MAPPER = 0xFFFF;
#else
#define MIDI_MAPPER ((UINT)-1)
#endif
#define MAXPNAMELEN 32

typedef uint16_t HMIDIOUT;

#pragma pack(push, 2)
// 50 bytes, as the callers size it.
typedef struct MIDIOUTCAPS {
  UINT wMid;
  UINT wPid;
  UINT vDriverVersion;
  char szPname[MAXPNAMELEN];
  UINT wTechnology;
  UINT wVoices;
  UINT wNotes;
  UINT wChannelMask;
  DWORD dwSupport;
} MIDIOUTCAPS;
#pragma pack(pop)

#define MOD_MIDIPORT 1
#define MOD_SYNTH 2
#define MOD_MAPPER 5
#define MIDICAPS_VOLUME 0x0001
#define MIDICAPS_LRVOLUME 0x0002

// Profile section and key naming the device that the MIDI mapper prefers (by
// its product name); without it the mapper takes the built-in synthesizer,
// else the first port.
#define MIDI_MAPPER_PROFILE_SECTION "Vellato"
#define MIDI_MAPPER_PROFILE_KEY "MidiOutDevice"

// The JACK MIDI output's connections, in the same section: port names or
// shell patterns, comma-separated ("fluidsynth:*,a2j:*"); none when absent.
#define JACK_CONNECT_PROFILE_KEY "JackConnect"
// Whether the built-in synthesizer's JACK audio ports connect to the
// system's playback ports: "0" keeps them apart; connected when absent.
#define JACK_AUTO_CONNECT_PROFILE_KEY "JackAutoConnect"

VELLATO_PLATFORM_API UINT midiOutGetNumDevs(void);
VELLATO_PLATFORM_API UINT midiOutGetDevCaps(UINT deviceId, MIDIOUTCAPS* caps, UINT size);
VELLATO_PLATFORM_API UINT midiOutOpen(HMIDIOUT* handle, UINT deviceId, DWORD callback, DWORD instance, DWORD flags);
VELLATO_PLATFORM_API UINT midiOutClose(HMIDIOUT handle);
VELLATO_PLATFORM_API UINT midiOutReset(HMIDIOUT handle);
VELLATO_PLATFORM_API UINT midiOutShortMsg(HMIDIOUT handle, DWORD message);
VELLATO_PLATFORM_API UINT midiOutGetVolume(UINT deviceId, DWORD* volume);
VELLATO_PLATFORM_API UINT midiOutSetVolume(UINT deviceId, DWORD volume);

// What each channel's output did last, for a view of the channels. While
// watched (from midiOutWatchChannels(TRUE), which forgets what was recorded,
// to midiOutWatchChannels(FALSE)), every message midiOutShortMsg sends
// notes its channel's last note-on and program change; unwatched, nothing
// is recorded. Channels 0 to 15, as sent.
typedef struct MIDICHANNELACTIVITY {
  BYTE velocity;     // of the last note-on with a velocity; 0 before any
  DWORD noteOnTime;  // its time (timeGetTime)
  int16_t program;   // the last program sent; -1 before any
} MIDICHANNELACTIVITY;
VELLATO_PLATFORM_API UINT midiOutWatchChannels(BOOL watch);
VELLATO_PLATFORM_API UINT midiOutGetChannelActivity(UINT channel, MIDICHANNELACTIVITY* activity);

// The capture device (VELLATO_MIDI_CAPTURE=FILE) writes every message to its
// file as it goes. 0 while that works (and when there is no capture device),
// else the system's error number (errno) of the first failure to make or
// write the file; the device then fails to open with MMSYSERR_ERROR.
VELLATO_PLATFORM_API int midiCaptureFileError(void);

// The built-in synthesizer's SoundFont. Without a choice for the process
// (below) it is $VELLATO_SOUNDFONT, else the profile's choice (the key
// SoundFont in the section above: a path), else the system's General MIDI
// SoundFont (/usr/share/sounds/sf2/default-GM.sf2, else TimGM6mb.sf2).
#define SYNTH_SOUNDFONT_PROFILE_KEY "SoundFont"

// The SoundFont that the built-in synthesizer loads at its next open (null or
// empty: the one chosen as above). MMSYSERR_ALLOCATED while it is open; a
// file it cannot use makes that open fail with MIDIERR_INVALIDSETUP.
VELLATO_PLATFORM_API UINT midiSynthUseSoundFont(LPCSTR path);

// For this process, the JACK MIDI output connects to `ports` (as
// JackConnect= gives them; empty: none) instead of what the profile names.
// Takes effect when the device's client starts: before its first open.
VELLATO_PLATFORM_API void midiJackConnect(LPCSTR ports);

// Trouble with the open devices, for a status line: whether one has lost its
// connection since it was opened (a JACK server that stopped: sending to it
// does nothing until it is opened again), and how many messages they have
// dropped since they were opened, for want of room (a send never waits).
VELLATO_PLATFORM_API BOOL midiOutDeviceLost(void);
VELLATO_PLATFORM_API DWORD midiOutDroppedMessages(void);

// Opening the built-in synthesizer live starts loading its SoundFont on a
// thread of its own and returns at once; messages sent meanwhile are kept
// and reach it, in order, once it is loaded. Its state:
#define SYNTH_UNLOADED 0  // nothing loaded yet
#define SYNTH_LOADING 1   // a SoundFont is loading
#define SYNTH_READY 2     // loaded; sounding while open
#define SYNTH_FAILED 3    // the SoundFont could not be loaded, or no audio output started
#define SYNTH_PATHLEN 4096

typedef struct SYNTHSTATE {
  UINT wState;
  UINT wError;  // SYNTH_FAILED: MIDIERR_INVALIDSETUP (no usable SoundFont), MMSYSERR_NODRIVER (no audio output or no
                // module), MMSYSERR_NOMEM; else 0
  BOOL fOpen;   // open for output
  char szSoundFont[SYNTH_PATHLEN];  // the SoundFont that loads, failed or is loaded, as wState says;
                                    // SYNTH_UNLOADED: the one the next open loads (empty: none)
} SYNTHSTATE;

VELLATO_PLATFORM_API UINT midiSynthGetState(SYNTHSTATE* state);
// Chooses path as midiSynthUseSoundFont does (null: the one chosen as above)
// and loads it now, in the background, open or not; also while it is open.
// MIDIERR_INVALIDSETUP at once when the file is not a SoundFont by its form.
// The outcome is the state: SYNTH_READY, or SYNTH_FAILED while the
// synthesizer loaded before stays and sounds on.
VELLATO_PLATFORM_API UINT midiSynthLoadSoundFont(LPCSTR path);
// Whenever the loading thread changes the state, `message` is posted to
// `window` with wParam the state and lParam the error; a 0 window stops it.
VELLATO_PLATFORM_API UINT midiSynthNotify(HWND window, UINT message);

VELLATO_END_C

#ifdef __cplusplus
static_assert(sizeof(MIDIOUTCAPS) == 50, "MIDIOUTCAPS is 50 bytes");
#endif
