/*
 * One function-local static, 0 at first, shared through the returned reference.
 */
#include "browse/browse_state.h"

namespace kordin::browse {

int16_t& lowercase_default() {
  static int16_t value = 0;
  return value;
}

}  // namespace kordin::browse
