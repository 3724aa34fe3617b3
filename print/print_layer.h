// What the print layer fills in the layers below it: the browse window's and the memo editor's
// Print commands.
#pragma once

namespace kordin::print {

void install_print_layer();

}  // namespace kordin::print
