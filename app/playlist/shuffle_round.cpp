/*
 * Keeps a shuffle's history: played_ marks the entries heard this round, order_ the sequence
 * played and at_ the position in it. Previous steps back through order_, and Next replays forward
 * before Pick draws an unplayed entry at random. Every public call that takes a count runs Fit
 * first, so played_ matches the list's size.
 */
#include "app/playlist/shuffle_round.h"

void ShuffleRound::Fit(int16_t count) { played_.resize(static_cast<size_t>(count > 0 ? count : 0), false); }

void ShuffleRound::Played(int16_t entry, int16_t count) {
  Fit(count);
  if (entry < 0 || entry >= count) return;
  played_[static_cast<size_t>(entry)] = true;
  // The entry already stands at the cursor, as when Next replays it, so the order is not extended.
  if (!order_.empty() && order_[at_] == entry) return;
  // A new way on from here: what lay ahead after a step back is forgotten.
  if (!order_.empty()) order_.resize(at_ + 1);
  order_.push_back(entry);
  at_ = order_.size() - 1;
}

int16_t ShuffleRound::Pick(int16_t count, int16_t avoid) {
  std::vector<int16_t> left;
  for (int16_t e = 0; e < count; ++e) {
    if (!played_[static_cast<size_t>(e)] && e != avoid) left.push_back(e);
  }
  if (left.empty()) return -1;
  std::uniform_int_distribution<size_t> which(0, left.size() - 1);
  return left[which(random_)];
}

int16_t ShuffleRound::Next(int16_t count) {
  Fit(count);
  // Forward again through what played after a step back.
  while (at_ + 1 < order_.size()) {
    const int16_t entry = order_[++at_];
    // Entries beyond a list that has since shrunk are passed over.
    if (entry < count) return entry;
  }
  const int16_t entry = Pick(count, -1);
  if (entry >= 0) Played(entry, count);
  return entry;
}

int16_t ShuffleRound::StartRound(int16_t count) {
  Fit(count);
  played_.assign(played_.size(), false);
  const int16_t last = order_.empty() ? -1 : order_[at_];
  int16_t entry = Pick(count, last);
  // On a one-entry list only the avoided entry is left, so the pick is retried without avoiding
  // it.
  if (entry < 0) entry = Pick(count, -1);
  if (entry >= 0) Played(entry, count);
  return entry;
}

int16_t ShuffleRound::Previous() {
  if (order_.empty() || at_ == 0) return -1;
  return order_[--at_];
}

void ShuffleRound::Clear() {
  played_.clear();
  order_.clear();
  at_ = 0;
}
