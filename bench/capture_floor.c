/* The floor for bench/start_time.sh: a plain C program that plays a Standard
 * MIDI File into a capture file as `tkplay --capture` writes it (one line a
 * channel message: the time on CLOCK_MONOTONIC in microseconds, then its
 * three bytes in hex), sleeping to each message's exact time. Tracks are
 * merged by tick, the lower track first on ties; tempo events are followed;
 * nothing else is done. Only libc.
 *   capture_floor FILE.capture FILE.mid */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxTracks = 64 };

typedef struct {
  const uint8_t* at;
  const uint8_t* end;
  uint64_t tick; /* of the event at `at` */
  uint8_t running;
  int done;
} Track;

static uint32_t readVarLen(Track* t) {
  uint32_t value = 0;
  for (int i = 0; i < 4 && t->at < t->end; ++i) {
    const uint8_t byte = *t->at++;
    value = (value << 7) | (byte & 0x7Fu);
    if ((byte & 0x80u) == 0) break;
  }
  return value;
}

static void readDelta(Track* t) {
  if (t->at >= t->end) {
    t->done = 1;
    return;
  }
  t->tick += readVarLen(t);
}

static uint32_t be32(const uint8_t* p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static uint64_t nowMicros(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)ts.tv_nsec / 1000u;
}

static void sleepUntil(uint64_t micros) {
  struct timespec due = {(time_t)(micros / 1000000u), (long)(micros % 1000000u) * 1000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL) != 0) {
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s FILE.capture FILE.mid\n", argv[0]);
    return 2;
  }
  FILE* in = fopen(argv[2], "rb");
  if (in == NULL) return 1;
  static uint8_t data[1 << 20];
  const size_t size = fread(data, 1, sizeof data, in);
  fclose(in);
  if (size < 14 || memcmp(data, "MThd", 4) != 0) return 1;
  const unsigned division = (unsigned)data[12] << 8 | data[13];
  if (division == 0 || division >= 0x8000u) return 1;
  Track tracks[kMaxTracks];
  int count = 0;
  for (size_t pos = 8 + be32(data + 4); pos + 8 <= size && count < kMaxTracks;) {
    const uint32_t length = be32(data + pos + 4);
    if (length > size - pos - 8) break;
    if (memcmp(data + pos, "MTrk", 4) == 0) {
      Track* t = &tracks[count++];
      t->at = data + pos + 8;
      t->end = t->at + length;
      t->tick = 0;
      t->running = 0;
      t->done = 0;
      readDelta(t);
    }
    pos += 8 + length;
  }
  FILE* out = fopen(argv[1], "w");
  if (out == NULL) return 1;

  const uint64_t start = nowMicros();
  /* The time of `tick`: the time at the last tempo change plus the ticks since, exactly. */
  uint64_t tempoTick = 0, tempoMicrosNumerator = 0, microsPerQuarter = 500000;
  for (;;) {
    Track* next = NULL;
    for (int i = 0; i < count; ++i) {
      if (!tracks[i].done && (next == NULL || tracks[i].tick < next->tick)) next = &tracks[i];
    }
    if (next == NULL) break;
    const uint64_t numerator = tempoMicrosNumerator + (next->tick - tempoTick) * microsPerQuarter;
    uint8_t status = *next->at;
    if (status < 0x80) {
      status = next->running;
    } else {
      ++next->at;
    }
    if (status == 0xFF) {
      const uint8_t type = *next->at++;
      const uint32_t length = readVarLen(next);
      if (type == 0x51 && length == 3) {
        tempoMicrosNumerator = numerator;
        tempoTick = next->tick;
        microsPerQuarter = (uint32_t)next->at[0] << 16 | (uint32_t)next->at[1] << 8 | next->at[2];
      }
      if (type == 0x2F) next->done = 1;
      next->at += length;
    } else if (status == 0xF0 || status == 0xF7) {
      next->at += readVarLen(next);
    } else {
      next->running = status;
      const int kind = status & 0xF0;
      const uint8_t data1 = *next->at++;
      const uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : *next->at++;
      sleepUntil(start + (numerator + division - 1) / division);
      fprintf(out, "%llu %02X %02X %02X\n", (unsigned long long)nowMicros(), status, data1, data2);
      fflush(out);
    }
    if (!next->done) readDelta(next);
  }
  return fclose(out) == 0 ? 0 : 1;
}
