// Offline rendering, with C linkage: the built-in synthesizer plays into an
// audio file instead of a sound card, in virtual time, as fast as the machine
// allows. One render at a time, on the program's thread:
//
//   renderBegin(path, 44100, RENDER_PCM16);   // the clock turns virtual, at 0
//   open renderSynthDevice() and play a song through it, as in real time;
//   renderAdvance(100000) while the song plays (timer callbacks run inside,
//     each at its virtual time, after every sample before that time has been
//     rendered: a message sent at time t reaches the synthesizer at sample
//     t x rate);
//   once play has stopped, renderTail() (the release of the last notes);
//   close the synthesizer; renderEnd(TRUE).
//
// Files: ".wav" (16-bit or 32-bit float samples) or ".flac" (16-bit), by the
// name's extension; stereo; 44,100 or 48,000 samples a second. A look-ahead
// peak limiter keeps every sample within full scale: a song that stays
// within it is written as the synthesizer renders it, to the bit. The file is
// written beside its name and takes the name at renderEnd(TRUE): a render
// that fails or is given up leaves nothing under the name. Two renders of the
// same messages give the same bytes.
//
// Failures. Nothing thrown ever leaves these functions. Each returns
// RENDER_NOERROR (0) or a RENDERERR_ code; renderErrorText says what the last
// failure was in a sentence for the user. After RENDERERR_WRITE the render
// keeps nothing; renderEnd still ends it.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define RENDER_NOERROR 0
#define RENDERERR_FILETYPE 1      // the name ends neither in .wav nor .flac, or float samples for FLAC
#define RENDERERR_SAMPLERATE 2    // neither 44100 nor 48000
#define RENDERERR_BUSY 3          // a render runs already, or the synthesizer is open
#define RENDERERR_CREATE 4        // the file cannot be made (no such folder, no permission, a folder)
#define RENDERERR_WRITE 5         // writing failed (a full disk)
#define RENDERERR_SYNTH 6         // the synthesizer renders nothing: it is not open or has no SoundFont
#define RENDERERR_NOTRENDERING 7  // no render was begun

#define RENDER_PCM16 0  // 16-bit integer samples
#define RENDER_FLOAT 1  // 32-bit float samples, WAV only

// The longest release tail after the song: what still sounds then is cut.
#define RENDER_TAIL_MS 10000

// Starts a render into path. The built-in synthesizer must be closed; it
// loads afresh (its SoundFont, its volume kept) at its next open, offline.
VELLATO_PLATFORM_API UINT renderBegin(LPCSTR path, DWORD sampleRate, UINT sampleFormat);
// The device number of the built-in synthesizer, to open for the render.
VELLATO_PLATFORM_API UINT renderSynthDevice(void);
// Moves virtual time on by that many microseconds, rendering as it goes.
VELLATO_PLATFORM_API UINT renderAdvance(DWORD microseconds);
// Renders until the synthesizer is silent (no voice left and the effects
// faded below the last bit of 16-bit samples), RENDER_TAIL_MS at most.
VELLATO_PLATFORM_API UINT renderTail(void);
// keep TRUE: the file takes its name; FALSE: it is removed. Either way the
// render ends: the clock goes back to what it was (every timer event is
// killed, so play must have stopped) and the synthesizer is unloaded, to
// start afresh at its next open with audio output.
VELLATO_PLATFORM_API UINT renderEnd(BOOL keep);
// Sample frames rendered so far (the length of the sound written).
VELLATO_PLATFORM_API DWORD renderFrames(void);
// The last failure in a sentence ("cannot write /x/song.wav: No space left
// on device"), cut to fit size bytes with its terminator; empty when none.
// The length of the whole sentence.
VELLATO_PLATFORM_API UINT renderErrorText(LPSTR buffer, UINT size);

VELLATO_END_C
