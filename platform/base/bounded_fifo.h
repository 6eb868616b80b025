// A first-in first-out list of fixed capacity: nothing is allocated after
// construction, and a full list refuses what is added. Not thread-safe: the
// owner guards it (the message queue, the waiting message boxes, the
// capture device's ring). Its room is not filled in advance: a slot is
// written only when an item is put there, so a big list that is never full
// (the capture device's) costs only the memory it has used. Items are plain
// data.
#pragma once
#include <array>
#include <cstddef>
#include <type_traits>

namespace vellato::base {

template <typename T, std::size_t Capacity>
class BoundedFifo {
  static_assert(Capacity > 0);
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  BoundedFifo() {}  // user-provided: the room is left as it is

  static constexpr std::size_t kCapacity = Capacity;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == Capacity; }
  void clear() { count_ = 0; }

  bool pushBack(const T& item) {
    if (full()) return false;
    items_[at(count_)] = item;
    ++count_;
    return true;
  }
  // Ahead of everything waiting.
  bool pushFront(const T& item) {
    if (full()) return false;
    head_ = (head_ + Capacity - 1) % Capacity;
    items_[head_] = item;
    ++count_;
    return true;
  }
  bool popFront(T& out) {
    if (empty()) return false;
    out = items_[head_];
    head_ = (head_ + 1) % Capacity;
    --count_;
    return true;
  }
  // The oldest item that `match` accepts, copied out; removed when `remove`
  // is set, the later items keeping their order.
  template <typename Match>
  bool findFirst(Match match, T& out, bool remove) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (!match(items_[at(i)])) continue;
      out = items_[at(i)];
      if (remove) {
        // The shorter side closes the gap: the oldest item, the usual take,
        // moves nothing.
        if (i < count_ - 1 - i) {
          for (std::size_t j = i; j > 0; --j) items_[at(j)] = items_[at(j - 1)];
          head_ = (head_ + 1) % Capacity;
        } else {
          for (std::size_t j = i; j + 1 < count_; ++j) items_[at(j)] = items_[at(j + 1)];
        }
        --count_;
      }
      return true;
    }
    return false;
  }
  // The newest item that `match` accepts, in place; nullptr for none.
  template <typename Match>
  T* findLast(Match match) {
    for (std::size_t i = count_; i > 0; --i) {
      if (match(items_[at(i - 1)])) return &items_[at(i - 1)];
    }
    return nullptr;
  }
  // Drops every item that `keep` refuses; the others keep their order.
  template <typename Keep>
  void keepOnly(Keep keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      if (keep(items_[at(i)])) items_[at(kept++)] = items_[at(i)];
    }
    count_ = kept;
  }

 private:
  std::size_t at(std::size_t index) const { return (head_ + index) % Capacity; }

  // A slot of the room; it holds an item once one was put there.
  struct Slot {
    Slot() {}
    union {
      T item;
    };
  };
  // Reads and writes of the room, by slot.
  struct Room {
    T& operator[](std::size_t i) { return cells[i].item; }
    const T& operator[](std::size_t i) const { return cells[i].item; }
    std::array<Slot, Capacity> cells;  // not "slots": a Qt keyword
  };

  // Invariant: count_ <= Capacity; the items in order are items_[at(i)] for i < count_.
  Room items_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace vellato::base
