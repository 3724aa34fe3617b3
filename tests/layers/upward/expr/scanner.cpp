// Fixture of the include-order check: a system header outside platform/.
#include <unistd.h>

#include "engine/tables.h"
