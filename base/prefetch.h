// Starting memory on its way into the processor's cache ahead of a read that follows shortly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::base {

// Asks for every cache line that holds a byte of [bytes, bytes + length). A hint only: it never
// faults, whatever the address.
inline void prefetch_range(const void* bytes, size_t length) {
  constexpr uintptr_t kLine = 64;
  const auto start = reinterpret_cast<uintptr_t>(bytes);
  for (uintptr_t at = start & ~(kLine - 1); at < start + length; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at));
  }
}

}  // namespace kordin::base
