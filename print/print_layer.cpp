/*
 * Hands the table and memo printing functions to the browse and editor layers as their printers.
 */
#include "print/print_layer.h"

#include "browse/commands.h"
#include "editors/editors_layer.h"
#include "print/browse_print.h"
#include "print/memo_print.h"

namespace kordin::print {

void install_print_layer() {
  browse::set_table_printer(print_browse_table);
  editors::set_memo_text_printer(print_memo_text);
}

}  // namespace kordin::print
