/*
 * Packing is a table rewrite that drops the deleted records and repacks the memo file.
 */
#include "engine/pack.h"

#include "engine/table_rewrite.h"

namespace kordin::engine {

int pack_table(int index, ProgressSink& progress) {
  TableRewrite how;
  how.drop_deleted = true;
  how.memo = TableRewrite::Memo::kRepack;
  return rewrite_table(index, how, progress);
}

}  // namespace kordin::engine
