#include "library/install_layers.h"

#include "browse/browse_layer.h"
#include "editors/editors_layer.h"
#include "engine/dialog_services.h"
#include "expr/expression_layer.h"
#include "index/build_reindex.h"
#include "index/index_layer.h"
#include "memo/memo_maintenance.h"
#include "platform/controls/controls.h"
#include "print/print_layer.h"

namespace kordin::library {

void install_layers() {
  // The controls' classes join the window manager's built-in classes.
  controls::install_controls();
  // The engine's dialogs learn the task's language, the error box and tables.
  engine::install_dialog_services();
  // Filters and the expressions of relations.
  expr::install_expression_layer();
  // Key order, index locks, key maintenance, the seeks of relations; rebuilding at pack.
  index::install_index_layer();
  index::install_build_layer();
  // Memo files created, copied, emptied, rebuilt and closed with their tables.
  memo::install_memo_maintenance();
  // The browse windows: their declarations freed at close, the refusals of closing a table or
  // index they show, the procedure of the "BrowseWindow" class.
  browse::install_browse_layer();
  // The editors: the procedure of the "MemoEdit" class, the memo editor's caption freed at
  // close, the grey-text colour the formatted controls put back.
  editors::install_editors_layer();
  // Printing: the browse window's and the memo editor's Print commands.
  print::install_print_layer();
}

}  // namespace kordin::library
