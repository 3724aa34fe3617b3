// What the browse windows keep engine-wide: the lowercase display default new windows start
// with (the rest of their state lives with the windows).
#pragma once

#include <cstdint>

namespace kordin::browse {

// 0 or 1: copied into every browse window when it is made (KDBROWSECASE).
int16_t& lowercase_default();

}  // namespace kordin::browse
