// A table of objects named by 16-bit handles, the way the platform's tables issue them.
// Handles are issued round the counter from a first value, so a freed handle comes back only
// after every other number has been used; 0 is never a handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kordin::gdi {

template <typename T>
class HandleTable {
 public:
  // Handles are issued from `first` up to `last` inclusive.
  HandleTable(uint16_t first, uint16_t last) : first_(first), last_(last), next_(first) {
    slots_.resize(static_cast<size_t>(last) + 1);
  }

  // Takes ownership; returns the new handle, or 0 when the table is full.
  uint16_t add(std::unique_ptr<T> object) {
    std::lock_guard<std::mutex> hold(mutex_);
    const int span = last_ - first_ + 1;
    for (int tried = 0; tried < span; ++tried) {
      const uint16_t handle = next_;
      next_ = next_ == last_ ? first_ : static_cast<uint16_t>(next_ + 1);
      if (!slots_[handle]) {
        slots_[handle] = std::move(object);
        return handle;
      }
    }
    return 0;
  }

  // The object of a handle, or null when the handle is not in use.
  T* find(uint16_t handle) const {
    if (handle < first_ || handle > last_) return nullptr;
    return slots_[handle].get();
  }

  // Removes and hands back the object (null when the handle is not in use).
  std::unique_ptr<T> take(uint16_t handle) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (handle < first_ || handle > last_) return nullptr;
    return std::move(slots_[handle]);
  }

  // Calls `visit(handle, object)` for every object in handle order.
  template <typename F>
  void each(F visit) const {
    for (size_t h = first_; h <= last_; ++h)
      if (slots_[h]) visit(static_cast<uint16_t>(h), *slots_[h]);
  }

 private:
  uint16_t first_, last_, next_;
  std::vector<std::unique_ptr<T>> slots_;
  std::mutex mutex_;
};

}  // namespace kordin::gdi
