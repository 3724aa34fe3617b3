#include "browse/painting.h"

#include <string>

#include "browse/browse_font.h"
#include "browse/browse_range.h"
#include "browse/column_layout.h"
#include "engine/record_io.h"
#include "engine/selection.h"

namespace kordin::browse {

namespace {

constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;

void line(HDC dc, int x1, int y1, int x2, int y2) {
  // LineTo stops one pixel short of its end point and leaves the position there, so paint_headings
  // can go on from the corner with a further LineTo.
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

// The pens and brushes of one paint, deleted together.
struct PaintObjects {
  HPEN white = 0, shadow = 0, grey = 0, light_grey = 0;
  HBRUSH heading = 0;
  ~PaintObjects() {
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(white), static_cast<HGDIOBJ>(shadow),
                      static_cast<HGDIOBJ>(grey), static_cast<HGDIOBJ>(light_grey),
                      static_cast<HGDIOBJ>(heading)}) {
      if (o) DeleteObject(o);
    }
  }
};

bool three_d(const WindowRecord& record) { return area_of(record).browse.three_d != 0; }

// Typing ahead during a quick search stops a long paint: a key released that is the space
// bar, Escape or a character key waits in the queue.
bool typed_ahead(const WindowRecord& record) {
  if (record.quick_search_mode <= 0 || record.index < 0) return false;
  if (HIBYTE(LOWORD(GetVersion())) < 1 || !GetInputState()) return false;
  if ((HIWORD(GetQueueStatus(QS_KEY)) & QS_KEY) == 0) return false;
  MSG released;
  if (!PeekMessage(&released, record.window, WM_KEYUP, WM_KEYUP, PM_NOREMOVE)) return false;
  const WPARAM key = released.wParam;
  // The key was looked at without removing it, so it stays queued for its normal handling. 48 is
  // the code of the 0 key, with digits and letters from there on; the arrow keys, 37 to 40, do not
  // stop a paint.
  return key == VK_SPACE || key == VK_ESCAPE || key >= 48;
}

void paint_headings(WindowRecord& record, HDC dc, const RECT& client, PaintObjects& objects) {
  const engine::BrowseDefinition& definition = area_of(record).browse;
  const int cw = record.font.char_width;
  const int offset = record.horizontal_position * cw;
  const int bottom = heading_band_height(record);
  const int baseline = bottom - record.font.char_height / 2;
  const bool look_3d = three_d(record);
  objects.heading = CreateSolidBrush(record.heading_colour);
  SelectObject(dc, objects.heading);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SetBkMode(dc, OPAQUE);
  const COLORREF shadow_colour = look_3d ? heading_shadow(record.heading_colour) : 0;
  objects.white = CreatePen(PS_SOLID, 1, look_3d ? kWhite : 0);
  objects.shadow = CreatePen(PS_SOLID, 2, shadow_colour);
  const int total = column_total(record);
  int left = client.left - offset;
  for (int i = 0; i < total; ++i) {
    int right = left + record.column_widths[static_cast<size_t>(i)] * cw;
    // The last heading is stretched to the window's edge: columns ending at 300 in a client area
    // 400 wide leave no gap.
    if (i == total - 1 && right < client.right) right = client.right;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, left, client.top, right, bottom);
    if (look_3d) {
      SelectObject(dc, objects.shadow);
      line(dc, left + 2, bottom - 2, right - 2, bottom - 2);
      LineTo(dc, right - 2, client.top - 1);
      SelectObject(dc, objects.white);
      line(dc, left + 1, client.top + 1, right - 2, client.top + 1);
      line(dc, left + 1, client.top + 1, left + 1, bottom - 1);
    } else {
      SelectObject(dc, objects.shadow);
      line(dc, left, bottom, right, bottom);
    }
    const std::string heading = column_heading(record, i);
    const bool keeps_colour = record.heading_colour == kWhite || record.heading_colour == kLightGrey;
    if (definition.white_headings) {
      if (!keeps_colour) SetTextColor(dc, kWhite);
    } else {
      SetTextColor(dc, record.heading_text_colour);
    }
    SetTextAlign(dc, TA_BASELINE);
    SetBkMode(dc, TRANSPARENT);
    const int x = record.column_positions[static_cast<size_t>(i)] - offset;
    TextOut(dc, x, baseline, heading.c_str(), static_cast<int>(heading.size()));
    if (!definition.white_headings) {
      // A white copy one pixel up and to the left covers most of the first text, whose remainder
      // shows as a shadow.
      SetTextColor(dc, kWhite);
      TextOut(dc, x - 1, baseline - 1, heading.c_str(), static_cast<int>(heading.size()));
    }
    left = right;
  }
}

void paint_grid(WindowRecord& record, HDC dc, const RECT& client, PaintObjects& objects) {
  const int cw = record.font.char_width;
  const int offset = record.horizontal_position * cw;
  const int bottom = heading_band_height(record);
  const int total = column_total(record);
  if (three_d(record)) {
    objects.grey = CreatePen(PS_SOLID, 2, kGrey);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, record.background);
    SelectObject(dc, objects.white);
    line(dc, client.left, bottom, client.right, bottom);
    if (record.horizontal_maximum == 0) line(dc, client.left, bottom, client.left, client.bottom);
    for (int i = 0; i < total; ++i) {
      // Each cell frame starts half a character left of its text and ends one character before the
      // next frame. With characters of 8 and columns at 8 and 96, unscrolled, the first frame runs
      // from 4 to 84 and the second starts at 92.
      const int x = record.column_positions[static_cast<size_t>(i)] - cw / 2 - offset;
      const bool last = i == total - 1;
      const int m = last ? client.right - (record.horizontal_maximum == 0 ? 3 : 0)
                         : record.column_positions[static_cast<size_t>(i) + 1] - cw / 2 - cw - offset;
      SelectObject(dc, objects.grey);
      line(dc, x, bottom + 2, x, client.bottom);
      line(dc, x, bottom + 2, m, bottom + 2);
      if (!(last && record.horizontal_maximum > 0)) {
        SelectObject(dc, objects.white);
        line(dc, m, bottom + 2, m, client.bottom);
      }
    }
  } else {
    objects.light_grey = CreatePen(PS_SOLID, 1, kLightGrey);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kWhite);
    SelectObject(dc, objects.light_grey);
    for (int i = 1; i < total; ++i) {
      const int x = record.column_positions[static_cast<size_t>(i)] - cw - offset - 1;
      line(dc, x, bottom, x, client.bottom);
    }
  }
}

void draw_row(WindowRecord& record, HDC dc, int y) {
  const int cw = record.font.char_width;
  const int offset = record.horizontal_position * cw;
  const int total = column_total(record);
  for (int i = 0; i < total; ++i) {
    const CellText cell = cell_text(record, i);
    int x = record.column_positions[static_cast<size_t>(i)] - offset;
    if (column_kind(record, i) == 'N') {
      SetTextAlign(dc, TA_RIGHT | TA_TOP);
      // With TA_RIGHT x is the right end of the text, so it moves past the cell: a width of 6 and
      // characters of 8 add 56 pixels. The alignment stays in the device context, which is why
      // each cell sets its own.
      x += (cell.width + 1) * cw;
    } else {
      SetTextAlign(dc, TA_LEFT | TA_TOP);
    }
    TextOut(dc, x, y, cell.text.c_str(), static_cast<int>(cell.text.size()));
  }
}

void invert_rows_area(const WindowRecord& record, HDC dc, int y) {
  RECT client;
  GetClientRect(record.window, &client);
  RECT bar{client.left, y, client.right, y + bar_height(record)};
  InvertRect(dc, &bar);
}

// Makes the row's record current: the copy the fill kept while it may still be shown (a record
// changed since, or one another program may have changed, is read again), else from the file.
void go_to_row_record(const WindowRecord& record, engine::WorkArea& area, int32_t n) {
  for (const engine::KeptRecord& kept : record.kept_rows) {
    if (kept.number != n) continue;
    if (engine::go_to_kept_record(area, kept)) return;
    break;
  }
  engine::go_to_record(area, n);
}

void paint_rows(WindowRecord& record, HDC dc, const RECT& client, PaintObjects& objects) {
  engine::WorkArea& area = area_of(record);
  // Drawing moves the work area from row to row; the record it was on is restored after the loop,
  // however the loop ends.
  const int32_t remembered = area.record_number;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, record.text_colour);
  const bool look_3d = three_d(record);
  int y = first_row_top(record);
  record.type_ahead = false;
  record.first_row_y = static_cast<int16_t>(y);
  for (RowEntry& row : record.rows) {
    if (row.record == 0) break;
    const bool visible = fully_visible(record, y, client.bottom);
    if (!row.painted && y < client.bottom) {
      go_to_row_record(record, area, row.record);
      // A row cut off at the bottom is drawn but not marked, so the next paint draws it again.
      if (visible) row.painted = 1;
      draw_row(record, dc, y);
      if (!look_3d) {
        SelectObject(dc, objects.light_grey);
        if (&row == &record.rows.front()) line(dc, client.left, y, client.right, y);
        line(dc, client.left, y + bar_height(record), client.right, y + bar_height(record));
      }
      // Inverts the finished text along with its background, so it must follow draw_row.
      if (row.current) {
        invert_rows_area(record, dc, y);
        record.current_row_y = static_cast<int16_t>(y);
      }
    }
    if (visible) record.last_full_row_y = static_cast<int16_t>(y);
    // Stored for rows skipped as already painted too, since move_bar inverts at these positions.
    row.top = static_cast<int16_t>(y);
    y += row_pitch(record);
    if (look_3d && y > client.bottom) break;
    // After a stop here the remaining rows keep their marks, so those not yet painted are left for
    // a later paint.
    if ((record.type_ahead = typed_ahead(record))) break;
  }
  engine::go_to_record(area, remembered);
  settle(record);
}

}  // namespace

// Whole-number arithmetic, multiplied before dividing: a character height of 16 gives a band of 24
// and a first row at 28.
int heading_band_height(const WindowRecord& record) { return record.font.char_height * 3 / 2; }
int first_row_top(const WindowRecord& record) { return record.font.char_height * 18 / 10; }
int row_pitch(const WindowRecord& record) {
  return record.font.char_height + record.font.external_leading;
}
// Taller than row_pitch by one external leading, so where the font has any, the bar reaches that
// far into the next row.
int bar_height(const WindowRecord& record) {
  return record.font.char_height + 2 * record.font.external_leading;
}
bool fully_visible(const WindowRecord& record, int y, int bottom) {
  // Seven tenths of a character height are enough: at height 16, a row with 11 pixels left above
  // the bottom counts as fully visible.
  return record.font.char_height * 7 / 10 <= bottom - y;
}

void paint_window(WindowRecord& record) {
  MSG pending;
  while (PeekMessage(&pending, record.window, WM_KEYUP, WM_KEYUP, PM_REMOVE)) {
  }
  if (GetFocus() != record.window) clear_painted(record);
  make_current(record);
  measure(record);
  std::string caption = record.title;
  if (record.quick_search_mode > 0 && !record.is_joined_window() && record.quick_search[0] != '\0') {
    caption += std::string("   Quick ") + record.quick_search;
  }
  // A control browse keeps the host's caption; a popup redraws its caption only when it
  // changes, as most paints keep it.
  char shown_caption[256] = {};
  if (!record.control) GetWindowText(record.window, shown_caption, sizeof shown_caption);
  if (!record.control && caption != shown_caption) SetWindowText(record.window, caption.c_str());
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(record.window, &paint);
  const int saved = SaveDC(dc);
  const HFONT font = create_browse_font(area_of(record));
  if (font) SelectObject(dc, font);
  RECT client;
  GetClientRect(record.window, &client);
  if (record.background != kLightGrey) {
    HBRUSH background = CreateSolidBrush(record.background);
    FillRect(dc, &client, background);
    DeleteObject(background);
  }
  {
    PaintObjects objects;
    paint_headings(record, dc, client, objects);
    paint_grid(record, dc, client, objects);
    paint_rows(record, dc, client, objects);
    RestoreDC(dc, saved);
  }
  if (font) DeleteObject(font);
  EndPaint(record.window, &paint);
}

void invert_bar(WindowRecord& record, int y) {
  HDC dc = GetDC(record.window);
  if (!three_d(record)) {
    RECT client;
    GetClientRect(record.window, &client);
    HPEN pen = CreatePen(PS_SOLID, 1, kLightGrey);
    const HGDIOBJ old = SelectObject(dc, pen);
    line(dc, client.left, y, client.right, y);
    line(dc, client.left, y + bar_height(record), client.right, y + bar_height(record));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  invert_rows_area(record, dc, y);
  ReleaseDC(record.window, dc);
}

void move_bar(WindowRecord& record, int row) {
  const int old = current_row(record);
  if (old == row) return;
  // Inverting the old row again restores its colours. Both tops must come from an earlier paint
  // and row must be a valid index, as neither is checked here.
  invert_bar(record, record.rows[static_cast<size_t>(old)].top);
  set_current_row(record, row);
  invert_bar(record, record.rows[static_cast<size_t>(row)].top);
  record.current_row_y = record.rows[static_cast<size_t>(row)].top;
}

}  // namespace kordin::browse
