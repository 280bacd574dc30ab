// A bounded queue of capacity zero between two threads: Put waits until a
// Take has received the item, so that each stage of a pipeline holds at most
// the one item it works on. Close wakes both sides for good.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace lumisk_tool {

template <typename T>
class HandOff {
 public:
  // False when the hand-off was closed before a Take received the item.
  bool Put(T item) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !slot_ || closed_; });
    if (closed_) return false;
    slot_ = std::move(item);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !slot_ || closed_; });
    const bool taken = !slot_;
    slot_.reset();
    return taken;
  }

  // The next item, or nothing once the hand-off is closed.
  std::optional<T> Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return slot_ || closed_; });
    if (closed_) return std::nullopt;
    std::optional<T> item = std::move(slot_);
    slot_.reset();
    changed_.notify_all();
    return item;
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<T> slot_;
  bool closed_ = false;
};

}  // namespace lumisk_tool
