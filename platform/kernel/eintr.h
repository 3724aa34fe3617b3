// System calls interrupted by a signal before they did anything fail with EINTR; the kernel
// layer repeats them in one place.
#pragma once

#include <cerrno>

namespace kordin::kernel {

// Calls `call` until it does not fail with EINTR; its last result. (Not for close(): Linux
// releases the descriptor even when close() reports EINTR.)
template <typename Call>
auto retry_on_eintr(Call call) -> decltype(call()) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace kordin::kernel
