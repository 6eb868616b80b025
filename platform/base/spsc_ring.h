// A ring of fixed capacity between one producer thread and one consumer
// thread, without a lock or a system call: each side writes only its own
// index, publishing it with release and reading the other's with acquire.
// Nothing is allocated after construction, so both sides may be real-time
// threads. A full ring refuses what is pushed. Items are plain data.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace vellato::base {

template <typename T, std::size_t Capacity>
class SpscRing {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  static constexpr std::size_t kCapacity = Capacity;

  // Producer side.
  bool push(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity) return false;
    items_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: the oldest item, nullptr when there is none. It stays
  // valid until pop().
  const T* front() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &items_[head & (Capacity - 1)];
  }
  // Consumer side, after a front() that returned an item.
  void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
  // Consumer side: drops everything pushed so far.
  void clear() { head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release); }

  // Either side; exact only while the other side is still.
  bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }

 private:
  // Invariant: 0 <= tail_ - head_ <= Capacity (the indexes only grow and
  // wrap together); the items in order are items_[i % Capacity] for i in
  // [head_, tail_). Apart, so the two sides do not share a cache line.
  alignas(64) std::atomic<std::size_t> head_{0};  // written by the consumer only
  alignas(64) std::atomic<std::size_t> tail_{0};  // written by the producer only
  // Not filled in advance: a slot is written when an item is put there, so a
  // big ring that is never full costs only the memory it has used.
  std::array<T, Capacity> items_;
};

}  // namespace vellato::base
