// The browse definition every work area carries: the join to a related table, the table
// declaration with its columns, the user menu, the appearance settings and where the next
// popup browse window goes. The engine only stores it (and gives it its defaults when a table
// is opened); the browse windows check, fill, read and free it.
#pragma once

#include <cstdint>

#include "kordin_win_common.h"
#include "kordin_win_kernel.h"

namespace kordin::engine {

// A join from this work area to a child table (joined windows).
struct JoinDefinition {
  int16_t child_area = 0;          // 0-based work area of the child table
  int16_t child_index = 0;         // 0-based index of the child table the key is sought in
  int16_t key_is_expression = 0;   // 1: the key is an expression, 0: a field name
  char* key = nullptr;             // text block; a work area has a join while this is set
  char* title = nullptr;           // text block: caption of the joined window
  int16_t no_auto = 0;             // 1: the joined window opens only from the menu
};

constexpr int kColumnHeadingSize = 25;  // 24 characters and the terminator
constexpr int kColumnSourceSize = 129;  // 128 characters and the terminator
constexpr char kFieldColumn = 'F';
constexpr char kExpressionColumn = 'X';

// One declared column; a column whose kind is 0 was never defined.
struct BrowseColumn {
  char heading[kColumnHeadingSize];
  char source[kColumnSourceSize];   // a field name or an expression
  char kind;                        // kFieldColumn, kExpressionColumn or 0
  int16_t work_area;                // 0-based work area the source is evaluated in
  int16_t width;                    // display width in characters; 0 computed
};

constexpr int kMenuTextSize = 65;  // 64 characters and the terminator
enum MenuItemKind : int16_t { kMenuCommand = 0, kMenuPopup = 1, kMenuSeparator = 2 };

// One declared user menu item; item 0 means the entry was never filled.
struct BrowseMenuItem {
  int16_t item;     // the 1-based number the host gave it
  int16_t parent;   // the popup item that holds it; 0 the menu bar
  char text[kMenuTextSize];
  int16_t kind;     // MenuItemKind
};

// Pixel position and size of the next popup browse window; width and height 0 lay it over
// its owner window. The window itself writes it when it is moved or sized.
struct WindowPlacement {
  int16_t left = 0, top = 0, width = 0, height = 0;
};

constexpr int16_t kDefaultScrollLimit = 5000;
constexpr int16_t kDefaultRowCapacity = 3;

// The table declaration, user menu and appearance: what KDTABLERESET returns to.
struct BrowseDefinition {
  int16_t table_declared = 0;
  COLORREF heading_colour = 0;
  char* top_expression = nullptr;      // text block or null
  char* bottom_expression = nullptr;   // text block or null
  int16_t scope_key_length = 0;        // leading key characters that limit the browse
  int16_t quick_search_mode = 0;       // 0 off, 1 on, n > 1: n - 1 key characters fixed
  int16_t column_count = 0;
  BrowseColumn* columns = nullptr;     // column_count entries, zero-filled when declared
  BrowseMenuItem* menu_items = nullptr;  // menu_item_count entries
  int16_t menu_item_count = 0;
  int16_t menu_bar = 1;                // popup windows get their menu bar
  int16_t print_item = 1;              // 0 none, 1 end of the first menu, 2 of the third
  int16_t marked_column = 0;           // 1-based column whose heading gets a "*"
  int16_t three_d = 1;                 // light grey window with raised headings
  char* font_face = nullptr;           // text block, null for the "System" font
  int16_t font_height = 0;
  int16_t font_weight = 0;
  int16_t italic = 0;
  int16_t white_headings = 0;
  int16_t caption_boxes = 0;           // minimise and maximise boxes
  int16_t scroll_limit = kDefaultScrollLimit;  // largest vertical scroll range
  int16_t row_capacity = kDefaultRowCapacity;  // entries of a new window's row table
};

// Where the memo editor window of the work area was left, and its data.
struct MemoWindowPlacement {
  int16_t left = 0, top = 0, width = 0, height = 0;
  void* data = nullptr;
};

}  // namespace kordin::engine
