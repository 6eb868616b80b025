// What another thread hands the program's thread: the items wait here, and
// one posted message announces them until the program takes them, however
// many arrive meanwhile, so a flood costs the program's queue one place and
// nothing posted points at them. Any thread.
#pragma once
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "platform/ui/window.h"

namespace vellato::desktop {

template <class T>
class AnnouncedItems {
 public:
  // `message` (wParam and lParam 0) goes to `window`, at once when items
  // wait already (the program may have left them for later); window 0: none.
  void announceTo(HWND window, UINT message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
    message_ = message;
    announced_ = false;
    announce();
  }
  void add(T item) {
    const std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(item));
    announce();
  }
  // Every item waiting, oldest first.
  std::vector<T> take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<T> taken;
    taken.swap(items_);
    announced_ = false;
    return taken;
  }
  // The items equal to `item`, taken alone: whether one waited.
  bool takeEqual(const T& item) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::erase(items_, item) != 0;
  }
  void clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    items_.clear();
    announced_ = false;
  }

 private:
  void announce() {
    if (announced_ || window_ == 0 || items_.empty()) return;
    // Refused by a full queue: the next item, or the next announceTo, tries again.
    announced_ = PostMessage(window_, message_, 0, 0) != FALSE;
  }

  std::mutex mutex_;  // guards what follows
  std::vector<T> items_;
  HWND window_ = 0;
  UINT message_ = 0;
  bool announced_ = false;  // a message for what waits is in the program's queue
};

}  // namespace vellato::desktop
