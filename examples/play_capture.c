/* A C program of the player library's own: plays a Standard MIDI File in real
 * time into the MIDI mapper, which is the capture device when
 * VELLATO_MIDI_CAPTURE names a file (every message goes there, one line each,
 * with its time), and ends when the song has. Built against the installed
 * library:
 *
 *   cc play_capture.c $(pkg-config --cflags --libs tonekit) -o play_capture
 *   VELLATO_MIDI_CAPTURE=messages.txt ./play_capture song.mid
 *
 * Exit status: 0 played, 1 the file cannot be read as a song, 2 usage,
 * 3 the output cannot be opened. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <stdio.h>
#include <time.h>

#include <platform/files/file.h>
#include <tonekit.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE.mid\n", argv[0]);
    return 2;
  }
  _MMDllStart();
  _InitNoteMap();
  _SetTempo(120);
  if (_OpenMidi(-1) != 0) {
    fprintf(stderr, "%s: the MIDI mapper cannot be opened\n", argv[0]);
    return 3;
  }
  HFILE file = _lopen(argv[1], OF_READ);
  int16_t chunks = file != HFILE_ERROR ? _ReadMid(file) : 0;
  if (file != HFILE_ERROR) _lclose(file);
  if (chunks <= 0) {
    fprintf(stderr, "%s: %s is not a Standard MIDI File\n", argv[0], argv[1]);
    _CloseMidi();
    _MMDllEnd();
    return 1;
  }
  for (int16_t chunk = 0; chunk < chunks; ++chunk) _OpenChunk(chunk);
  /* Velocities as written (100 percent) on every channel. */
  _SetMasterVolume(100);
  for (int16_t channel = 0; channel < 16; ++channel) _SetChanVolume(channel, 100);
  /* The library's timer plays the song; this thread only waits for its end. */
  _Play(0);
  const struct timespec tick = {0, 10 * 1000 * 1000};
  while (_TestPlay() != 0) nanosleep(&tick, NULL);
  _CloseMid();
  _CloseMidi();
  _MMDllEnd();
  printf("played %s: %d measures\n", argv[1], _GetNumMeasures());
  return 0;
}
