/* tonekit: the player library. 81 classic exports with C linkage, and one
 * addition beyond them, _SetLoop. This is the only library header the program
 * includes. Widths are exact: 16-bit arguments and
 * results, 32-bit ticks, microseconds and volumes, 16-bit window handles.
 *
 * Failures. No export throws or lets anything thrown through. The failures
 * that the library reports itself (a timer that cannot be set, an output that
 * cannot be opened, a start while a song plays) it shows in owner-less
 * message boxes (_winDebug and its kin), and it retries nothing; callers
 * guard by state (_TestPlay, _IsPaused) rather than by results. Should an
 * export fail inside for any other reason (the system out of memory), the
 * call ends there with its family's failure value:
 *   - the output port's exports that pass on a platform code (_OpenMidi,
 *     _PutMidiMessage, _GetMidiOutDevCaps, _SetMidiVolume): MMSYSERR_NOMEM (7);
 *   - _StartTimer: -1;
 *   - every other export with a result (counts, measures, ticks, tempo,
 *     flags, handles, the values setters answer, play-control results): 0;
 *   - exports without a result simply return. */
#pragma once
#include <stdint.h>

#include "platform/types.h"
#include "tonekit_config.h"

VELLATO_BEGIN_C

#define TONEKIT_CHUNK_SLOTS 75

/* The panel contract: how the library talks to its control window (the
 * program's panel, set with _SetControlWnd). Nothing is sent or posted while
 * no control window is set.
 *   TONEKIT_TEXT_LIST: the panel's text-event list box. Emptied with a sent
 *     LB_RESETCONTENT when play starts; each _DisplayMessage that takes a
 *     line appends it (LB_ADDSTRING) and scrolls it into view.
 *   TONEKIT_TEMPO_FIELD: the panel's tempo field; a played tempo event posts
 *     it WM_SETTEXT with the tempo in decimal.
 *   TONEKIT_STOP_COMMAND: posted as WM_COMMAND with lParam 0 when the song
 *     ends (the program's Stop command, which also comes from the panel's
 *     button with lParam non-zero).
 *   TONEKIT_TIME_SIGNATURE_NOTICE: posted as WM_COMMAND when a time signature
 *     takes effect, at load and in play; lParam holds the beats in its low
 *     word and the denominator (2, 4, 8, ...) in its high word.
 *   TONEKIT_TIMER_MESSAGE_NAME: the name of the registered message (both
 *     sides register it and get the same number) that the timer posts to the
 *     window of a wake request when its tick is reached: wParam 0, lParam
 *     the tick reached. */
enum {
  TONEKIT_TEXT_LIST = 111,
  TONEKIT_STOP_COMMAND = 120,
  TONEKIT_TEMPO_FIELD = 1241,
  TONEKIT_TIME_SIGNATURE_NOTICE = 1251
};
#define TONEKIT_TIMER_MESSAGE_NAME "MIDI_TIMER"
#define TONEKIT_NOTICE_LPARAM(beats, denominator) MAKELPARAM((beats), (denominator))
#define TONEKIT_NOTICE_BEATS(lParam) LOWORD(lParam)
#define TONEKIT_NOTICE_DENOMINATOR(lParam) HIWORD(lParam)

/* Per-channel settings of one track; the program writes them in place while
 * the timer thread reads them (std::atomic_ref on both sides). */
typedef struct ChannelSettings {
  int16_t used;      /* 1 when the load scan met a channel message of this channel */
  int16_t voice;     /* program 0..127; -1 none */
  int16_t override;  /* nonzero: program changes send `voice` instead */
  int16_t volume;    /* percent applied to velocities and key pressure */
  int16_t mute;      /* nonzero: this channel's events in this chunk are dropped */
  int16_t transpose; /* semitones; never applied to source channel 9 */
  int16_t xlate;     /* output channel 0..15; -1 its own */
} ChannelSettings;

/* One chunk of the loaded file, owned by the library until _CloseMid. */
typedef struct ChunkRecord {
  uint8_t kind;        /* 'H' header, 'T' track, 0 none */
  uint32_t dataOffset; /* file offset of the chunk's data */
  uint32_t dataLength; /* the chunk's data length */
  uint16_t dataHandle; /* memory block holding the data; 0 none */
  uint8_t* dataStart;  /* first data byte while open; null otherwise */
  uint8_t* dataEnd;    /* one past the last data byte (tracks, while open) */
  ChannelSettings channels[16];
  int16_t chunkMute;   /* written in place by the program */
  int16_t lastChannel; /* written in place by the program */
  int32_t delta;       /* delta time of the pending event */
  int32_t tick;        /* absolute tick of the pending event */
  int32_t eventTick;   /* tick at which the pending event is due */
  uint8_t* position;   /* byte after the pending event; null when ended or closed */
  uint8_t* eventData;  /* first data byte of the pending event */
  uint8_t status;      /* running status byte */
  uint8_t metaType;    /* meta type when status is 0xFF, else 0 */
  int32_t eventLength; /* data length of the pending event */
} ChunkRecord;

/* Song and file */
TONEKIT_API int16_t _ReadMid(HFILE file);
TONEKIT_API int16_t _OpenChunk(int16_t chunk);
TONEKIT_API void _CloseMid(void);
TONEKIT_API void _CopyChunkTable(ChunkRecord** table); /* 75 slots */
TONEKIT_API HWND _SetControlWnd(HWND window);

/* Measures and time signatures */
TONEKIT_API void _ResetMeasures(void);
TONEKIT_API int16_t _SetMeasureLength(int16_t beats, int16_t unitPower);
TONEKIT_API int16_t _GetMeasureLength(void);
TONEKIT_API int16_t _GetNumMeasures(void);
TONEKIT_API int16_t _TicksToMeasure(int32_t tick);
TONEKIT_API int32_t _MeasureToTicks(int16_t measure);
TONEKIT_API int16_t _GetCurrMeasure(void);
TONEKIT_API int16_t _SetCurrMeasure(int16_t measure);
TONEKIT_API int16_t _GetBeatsMeasure(void);
TONEKIT_API int16_t _SetBeatsMeasure(int16_t beats);

/* Tick counter */
TONEKIT_API int32_t _GetTicks(void);
TONEKIT_API int32_t _SetTicks(int32_t tick);
TONEKIT_API int32_t _GetTicklen(void);
TONEKIT_API int32_t _SetTicklen(int32_t microseconds);

/* Tempo */
TONEKIT_API int32_t _BPMtouSec(int16_t bpm);
TONEKIT_API int16_t _SetBeatInterval(int32_t microsecondsPerQuarter);
TONEKIT_API int16_t _SetTempo(int16_t bpm);
TONEKIT_API int16_t _GetTempo(void);
TONEKIT_API int16_t _GetTempoPercent(void);
TONEKIT_API int16_t _SetTempoPercent(int16_t percent);

/* Timer */
TONEKIT_API int16_t _MMDllStart(void);
TONEKIT_API int16_t _MMDllEnd(void);
TONEKIT_API uint16_t _SetupTimer(void);
TONEKIT_API int16_t _RemoveTimer(void);
TONEKIT_API uint16_t _GetTimerSpeed(void);
TONEKIT_API int16_t _StartTimer(uint16_t periodMs);
TONEKIT_API int16_t _SetEvent(HWND window, int32_t wakeTick);
TONEKIT_API int16_t _StopTimer(void);
TONEKIT_API void TIMER(UINT timerId, UINT msg, DWORD user, DWORD dw1, DWORD dw2);

/* Play control */
TONEKIT_API int16_t _Play(int32_t startTick);
TONEKIT_API int32_t _InitPlay(int32_t startTick);
TONEKIT_API int16_t _TestPlay(void);
TONEKIT_API int16_t _IsPaused(void);
TONEKIT_API int16_t _StopPlay(void);
TONEKIT_API int16_t _ResumePlay(void);
TONEKIT_API int16_t _EndPlay(void);
TONEKIT_API int16_t _TermPlay(void);
/* The one addition beyond the classic exports: a loop of the loaded song.
 * When play reaches toTick (no event at or after it is sounded), then within
 * the same timer run every sounding note is released (as _AllOff), the song is
 * caught up silently to fromTick as a start there does (controllers,
 * programs, pitch bends, tempo and time signature in force there are sent or
 * set again; the text events before it are not listed again), and play goes
 * on from fromTick with no gap: the first event at fromTick is due when
 * toTick was. Play that starts at or after toTick plays on to the song's end.
 * Track mutes hold through the return. The loop belongs to the song: loading
 * or closing one clears it. _SetLoop(0, 0) clears it; 1 when set or cleared,
 * 0 (and the loop in force kept) without a song, or for a range that is
 * empty, starts below 0 or at the song's last event or later, or ends after
 * the first tick past the song's last measure (as _GetNumMeasures counts). */
TONEKIT_API int16_t _SetLoop(int32_t fromTick, int32_t toTick);

/* Mixer */
TONEKIT_API int16_t _SetVoice(int16_t channel, int16_t program);
TONEKIT_API int16_t _SetMasterVolume(int16_t volume);
TONEKIT_API int16_t _SetChanVolume(int16_t channel, int16_t value);
TONEKIT_API int16_t _GetAbsVolume(void);
TONEKIT_API int16_t _SetAbsVolume(int16_t flag);
TONEKIT_API int16_t _SetChanMute(int16_t channel, int16_t flag);
TONEKIT_API int16_t _GetTranspose(void);
TONEKIT_API int16_t _SetTranspose(int16_t semitones);
TONEKIT_API int16_t _GetConfigMode(void);
TONEKIT_API int16_t _SetConfigMode(int16_t mode);

/* Sounding notes */
TONEKIT_API void _InitNoteMap(void);
TONEKIT_API void _AllOff(void);

/* Output port */
TONEKIT_API int16_t _OpenMidi(int16_t device); /* -1: the MIDI mapper */
TONEKIT_API int16_t _CloseMidi(void);
TONEKIT_API int16_t _PutMidiMessage(int16_t status, int16_t data1, int16_t data2);
TONEKIT_API int16_t _GetMidiMessage(void);
TONEKIT_API int16_t _GetNumberMidiOut(void);
TONEKIT_API int16_t _GetMidiOutDevCaps(int16_t device, char* name); /* name: at least 32 bytes */
TONEKIT_API uint32_t _GetMidiVolume(void);
TONEKIT_API int16_t _SetMidiVolume(uint32_t volume);

/* Frame */
TONEKIT_API int16_t WEP(int16_t exitType);

/* Text lines */
TONEKIT_API void _InitMessageBuf(void);
TONEKIT_API void _TermMessageBuf(void);
TONEKIT_API int16_t _SetChunkMessage(int16_t chunk, const char* text, int16_t length);
TONEKIT_API int16_t _SetDebugMessage(int16_t chunk, const char* text);
TONEKIT_API int16_t _DisplayMessage(void);
TONEKIT_API int16_t _GetDebugFlag(void);
TONEKIT_API int16_t _SetDebugFlag(int16_t flag);

/* Debug kit */
TONEKIT_API void _newWinDebugFile(void);
TONEKIT_API void _writeWinDebugFile(const char* bytes, int16_t count);
TONEKIT_API BOOL _WritePrivateProfileInt(const char* section, const char* key, int16_t value, const char* file);
TONEKIT_API int16_t _GetNum(const char* text, int16_t* target);
TONEKIT_API int16_t _GetFilename(char* path, HWND owner);                      /* path: at least 128 bytes */
TONEKIT_API int16_t _GetString(const char* prompt, char* answer, HWND parent); /* answer: at least 32 bytes */
TONEKIT_API HWND _statusBox(HWND owner, const char* text);

/* Failure message boxes */
TONEKIT_API int16_t _winDebug(const char* caption, const char* text);
TONEKIT_API int16_t _winDebugS(const char* caption, const char* format, ...);
TONEKIT_API int16_t _winDebugX(const char* caption, uint16_t value);
TONEKIT_API int16_t _winDebuglX(const char* caption, uint32_t value);

VELLATO_END_C
