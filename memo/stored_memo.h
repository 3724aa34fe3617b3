// A memo as the bulk read takes it, whatever wrote it: the text of this engine's layout (up to
// the terminator) or of dBASE IV's (a block header with its length), or word that the block
// holds a binary object. The engine's own memo exports refuse dBASE IV's blocks (1310); a read
// of many records into columns takes them as the other programs that read such files do.
#pragma once

#include <cstdint>
#include <string>

#include "engine/work_area.h"

namespace kordin::memo {

enum class StoredMemo { kText, kObject };

// The memo at `block` of the work area's memo file, its stored bytes unconverted, at most
// `maximum` of them: 0 with `kind` set, or -1 after an error (640, 1310).
int32_t read_any_memo(engine::WorkArea& area, int64_t block, uint32_t maximum, std::string& text,
                      StoredMemo& kind);

}  // namespace kordin::memo
