// Fixture of the include-order check: allowed, the kernel includes system headers.
#include <unistd.h>

#include "base/byte_order.h"
