#include "print/print_layer.h"

#include "browse/commands.h"
#include "print/browse_print.h"

namespace kordin::print {

void install_print_layer() { browse::set_table_printer(print_browse_table); }

}  // namespace kordin::print
