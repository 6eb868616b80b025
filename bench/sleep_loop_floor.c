/* The floor for bench/playback_cpu.sh: the least a thread woken every 4 ms
 * can cost, a bare loop that sleeps to each absolute 4 ms deadline
 * (clock_nanosleep, the least timer slack) and does nothing else.
 *   sleep_loop_floor SECONDS */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/prctl.h>
#include <time.h>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 60.0;
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long periods = (long)(seconds * 250.0);
  for (long n = 0; n < periods; ++n) {
    next.tv_nsec += 4000000L;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  return 0;
}
