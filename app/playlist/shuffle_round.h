// Shuffle: the play list's entries in a random order, each once a round,
// with the order played kept so that the list can step back through it and
// forward again. Pure; the random source is seeded by the caller.
#pragma once
#include <stdint.h>

#include <random>
#include <vector>

class ShuffleRound {
 public:
  explicit ShuffleRound(uint32_t seed) : random_(seed) {}

  // Entry `entry` of a list of `count` plays now (chosen by the user, or the
  // one the list stands on): it counts as played this round, and the order
  // played goes on from it.
  void Played(int16_t entry, int16_t count);
  // The entry after the one playing: the next in the order played when the
  // list stepped back, else one not yet played this round, at random; -1
  // once every entry has played this round.
  int16_t Next(int16_t count);
  // A new round: nothing counts as played, and its first entry, returned,
  // is not the one that played last (when the list has another).
  int16_t StartRound(int16_t count);
  // The entry that played before the one playing; -1 when there is none.
  int16_t Previous();
  // The list was emptied.
  void Clear();

 private:
  void Fit(int16_t count);
  int16_t Pick(int16_t count, int16_t avoid);

  std::mt19937 random_;
  std::vector<bool> played_;    // this round, by entry
  std::vector<int16_t> order_;  // the entries in the order they played
  size_t at_ = 0;               // where in order_ the list stands (order_.size() when empty)
};
