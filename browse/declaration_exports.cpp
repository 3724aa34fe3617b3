// The browse declarations of a work area: the table declaration and its columns, the user
// menu, the appearance settings and the position of the next window. These exports only check
// and store; the browse windows read the declarations when they are made and while they paint.
#include <cstring>
#include <string>

#include "browse/browse_font.h"
#include "browse/browse_state.h"
#include "browse/declarations.h"
#include "browse/text_block.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/memory_block.h"
#include "engine/selection.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "kordin.h"

using namespace kordin;
using engine::BrowseColumn;
using engine::BrowseDefinition;
using engine::BrowseMenuItem;

namespace {

// One less than the arrays hold: entries are zeroed and then copied with strncpy, so the last byte
// stays 0 and ends the text.
constexpr size_t kMaxHeading = engine::kColumnHeadingSize - 1;
constexpr size_t kMaxSource = engine::kColumnSourceSize - 1;
constexpr size_t kMaxMenuText = engine::kMenuTextSize - 1;
constexpr size_t kMaxBoundary = browse::kTextBlockSize - 1;

// Whether `text` compiles for the current work area; 200 with the text when it does not.
bool compiles(const char* text) {
  uint8_t* block = nullptr;
  if (expr::compile_expression(text, &block) < 0) {
    engine::report_error(engine::kErrCannotEvaluate, text);
    return false;
  }
  expr::free_expression(block);
  return true;
}

// Stores a boundary expression, or clears it when none is given.
bool store_boundary(char** block, const char* text) {
  if (text == nullptr) {
    browse::free_text_block(block);
    return true;
  }
  return browse::store_text_block(block, text);
}

// The column checks and the entry of KDTABLEFIELD and KDTABLEFIELDEXT. `definition` is that of
// the work area current on entry; the source is checked in the work area current now.
void define_column(BrowseDefinition& definition, int16_t column, const char* heading,
                   const char* source, int16_t kind, int16_t width) {
  // The checks run before the entry is touched, so a refused call leaves the column as it was.
  if (!definition.table_declared) {
    engine::report_error(engine::kErrDeclareTable);
    return;
  }
  // Columns count from 1: with 5 declared, 0 and 6 are refused and column 5 lands in columns[4].
  if (column < 1 || column > definition.column_count || definition.columns == nullptr) {
    engine::report_error(engine::kErrInvalidColumn, std::to_string(column));
    return;
  }
  if (source == nullptr) source = "";
  // strnlen reads at most one character past the limit, enough to see that the source is too long;
  // the message quotes just that part.
  if (strnlen(source, kMaxSource + 1) > kMaxSource) {
    engine::report_error(engine::kErrExpressionTooLong, std::string(source, kMaxSource + 1));
    return;
  }
  if (kind != 0) {
    if (!compiles(source)) return;
  } else if (!engine::find_field(source).valid()) {
    return;
  }
  BrowseColumn& entry = definition.columns[column - 1];
  // Zeroing drops what an earlier definition left and supplies the final 0 that strncpy omits for
  // a full-length text. A long heading is cut here, while a long source was refused above.
  std::memset(&entry, 0, sizeof entry);
  if (heading != nullptr) std::strncpy(entry.heading, heading, kMaxHeading);
  std::strncpy(entry.source, source, kMaxSource);
  entry.kind = kind != 0 ? engine::kExpressionColumn : engine::kFieldColumn;
  // The area the source was checked in, counted from 0; it can differ from the one that owns the
  // definition.
  entry.work_area = engine::engine().current_area;
  entry.width = width;
}

// Any nonzero value becomes 1, so a caller's true of -1 is kept as 1.
int16_t flag(int16_t value) { return value != 0 ? 1 : 0; }

}  // namespace

// Returns -1 when the table is declared and 0 when not. Boundaries and column count are checked
// before the definition changes, so a refusal at that stage keeps the earlier declaration and its
// columns.
KORDIN_API int16_t KDTABLEDECLARE(COLORREF heading_colour, const char* top, const char* bottom,
                                  int16_t scope_key_length, int16_t quick_search_mode,
                                  int16_t column_count) {
  engine::ExportCall call;
  // The blocks hold 255 characters: what is checked is what will be kept.
  const std::string top_text = top ? std::string(top, strnlen(top, kMaxBoundary)) : "";
  const std::string bottom_text = bottom ? std::string(bottom, strnlen(bottom, kMaxBoundary)) : "";
  // The pointers move to the cut copies, while null stays null: it tells store_boundary to clear
  // the old expression.
  if (top) top = top_text.c_str();
  if (bottom) bottom = bottom_text.c_str();
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  if (top != nullptr && !compiles(top)) return 0;
  if (bottom != nullptr && !compiles(bottom)) return 0;
  if (column_count <= 0) {
    engine::report_error(engine::kErrColumnsRequired, std::to_string(column_count));
    return 0;
  }
  BrowseDefinition& definition = area->browse;
  if (!store_boundary(&definition.top_expression, top) ||
      !store_boundary(&definition.bottom_expression, bottom)) {
    return 0;
  }
  definition.heading_colour = heading_colour;
  definition.scope_key_length = scope_key_length;
  definition.quick_search_mode = quick_search_mode;
  definition.table_declared = 1;
  // The columns of the earlier declaration go first. free_columns also sets the count to 0, so the
  // new count has to be stored after it.
  browse::free_columns(definition);
  definition.column_count = column_count;
  definition.columns = static_cast<BrowseColumn*>(engine::allocate_block_or_report(
      static_cast<uint32_t>(column_count) * sizeof(BrowseColumn)));
  // Without the column block the declaration is undone, so define_column answers later calls with
  // the missing declaration instead of writing through null.
  if (definition.columns == nullptr) {
    browse::free_text_block(&definition.top_expression);
    browse::free_text_block(&definition.bottom_expression);
    definition.table_declared = 0;
    definition.column_count = 0;
    return 0;
  }
  return -1;
}

KORDIN_API void KDTABLEFIELD(int16_t column, const char* heading, const char* source,
                             int16_t kind) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return;
  define_column(area->browse, column, heading, source, kind, 0);
}

// Lets a column show data of another work area. With index 0 current and work_area 3, index 2 is
// selected for the check and stored in the column, then index 0 is selected again.
KORDIN_API void KDTABLEFIELDEXT(int16_t column, const char* heading, const char* source,
                                int16_t kind, int16_t width, int16_t work_area) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return;
  const int previous = engine::engine().current_area;
  if (work_area < 1 || engine::work_area_at(work_area - 1) == nullptr) {
    engine::report_error(engine::kErrInvalidDbfArea, std::to_string(work_area));
    return;
  }
  engine::select_work_area(work_area - 1);
  // `area` was fetched before the switch, so the column still goes into the declaration of the
  // area current on entry. define_column returns here after a refusal too, which lets the next
  // line restore the selection.
  define_column(area->browse, column, heading, source, kind, width);
  engine::select_work_area(previous);
}

KORDIN_API int16_t KDTABLERESET(void) {
  engine::ExportCall call;
  if (engine::WorkArea* area = engine::current_work_area()) browse::reset_declaration(*area);
  return 0;
}

// A count of 0 changes nothing, a negative one only removes the menu, and a positive one replaces
// it with a new block.
KORDIN_API void KDMENUDECLARE(int16_t count) {
  engine::ExportCall call;
  if (count == 0) return;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return;
  BrowseDefinition& definition = area->browse;
  browse::free_menu(definition);
  if (count < 0) return;
  definition.menu_items = static_cast<BrowseMenuItem*>(engine::allocate_block_or_report(
      static_cast<uint32_t>(count) * sizeof(BrowseMenuItem)));
  // free_menu left the count at 0, so it stays in step with the null pointer when the allocation
  // fails.
  if (definition.menu_items != nullptr) definition.menu_item_count = count;
}

KORDIN_API void KDMENUITEM(int16_t item, int16_t parent, const char* text, int16_t kind) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return;
  BrowseDefinition& definition = area->browse;
  // The first failing check is the one reported, and the item is written only when none fails.
  if (definition.menu_items == nullptr) {
    engine::report_error(engine::kErrDeclareMenu);
  } else if (item < 1 || item > definition.menu_item_count) {
    engine::report_error(engine::kErrInvalidMenuIndex, std::to_string(item));
  } else if (parent < 0) {
    engine::report_error(engine::kErrInvalidMenuLevel, std::to_string(parent));
  } else if (kind < engine::kMenuCommand || kind > engine::kMenuSeparator) {
    engine::report_error(engine::kErrInvalidMenuType, std::to_string(kind));
  } else {
    BrowseMenuItem& entry = definition.menu_items[item - 1];
    std::memset(&entry, 0, sizeof entry);
    entry.item = item;
    entry.parent = parent;
    if (text != nullptr) std::strncpy(entry.text, text, kMaxMenuText);
    entry.kind = kind;
  }
}

// Settings outside their range are replaced, not refused; 0 is returned only when there is no work
// area.
KORDIN_API int16_t KDBROWSESETUP(int16_t menu_bar, int16_t print_item, int16_t marked_column,
                                 int16_t three_d, const char* font_face, int16_t font_height,
                                 int16_t font_weight, int16_t italic, int16_t white_headings,
                                 int16_t caption_boxes, int16_t scroll_limit) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  BrowseDefinition& definition = area->browse;
  definition.menu_bar = flag(menu_bar);
  // Held to 0 through 2: -1 becomes 0 and 5 becomes 2.
  definition.print_item = print_item < 0 ? 0 : (print_item > 2 ? 2 : print_item);
  definition.marked_column = marked_column < 0 ? 0 : marked_column;
  definition.three_d = flag(three_d);
  // Freed first, so a null font_face returns the browse to no declared face.
  browse::free_text_block(&definition.font_face);
  // Without a block the face stays unset; that is no error of the call.
  if (font_face != nullptr) {
    if (void* block = engine::allocate_block(browse::kTextBlockSize)) {
      definition.font_face = static_cast<char*>(block);
      std::strncpy(definition.font_face, font_face, browse::kTextBlockSize - 1);
    }
  }
  const bool face = definition.font_face != nullptr;
  // Height and weight count only with a face: a height of 14 without one is stored as 0.
  definition.font_height = face && font_height > 0 ? font_height : 0;
  definition.font_weight = face && font_weight > 0 ? font_weight : 0;
  definition.italic = flag(italic);
  definition.white_headings = flag(white_headings);
  definition.caption_boxes = flag(caption_boxes);
  // 999 or less gives the default, 1000 and more is taken as given.
  definition.scroll_limit = scroll_limit >= 1000 ? scroll_limit : engine::kDefaultScrollLimit;
  return -1;
}

KORDIN_API int16_t KDBROWSEARRAY(int16_t /*unused*/) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  area->browse.row_capacity = engine::kDefaultRowCapacity;
  return -1;
}

KORDIN_API int16_t KDBROWSEPOS(int16_t left, int16_t top, int16_t columns, int16_t lines) {
  engine::ExportCall call;
  engine::WorkArea* area = engine::require_current_area(false);
  if (area == nullptr) return 0;
  const dialogs::FontMetrics metrics = browse::measure_browse_font(area->browse);
  const int line_height = metrics.char_height + metrics.external_leading;
  engine::WindowPlacement& placement = area->browse_placement;
  placement.left = static_cast<int16_t>(left * metrics.char_width);
  placement.top = static_cast<int16_t>(top * line_height);
  placement.width = static_cast<int16_t>(columns * metrics.char_width);
  placement.height =
      static_cast<int16_t>(lines * line_height + 3 * GetSystemMetrics(SM_CYFRAME));
  return -1;
}

KORDIN_API void KDBROWSECASE(int16_t lowercase) {
  engine::ExportCall call;
  if (lowercase == 0 || lowercase == 1) browse::lowercase_default() = lowercase;
}
