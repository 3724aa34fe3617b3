// Fixture of the include-order check: the engine reaching up into the index layer.
#include "engine/tables.h"
#include "index/ntx_header.h"
