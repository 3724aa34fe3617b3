// The LISTBOX class: lines of text in one or several columns, sorted or in insertion order,
// one selected line, tab stops, the arrow, page and home/end keys, a typed letter jumping to
// the next line that starts with it, mouse selection and double click. A single-column box
// shows the window's own vertical scroll bar while its lines overflow it.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/charset.h"
#include "platform/controls/list_box_dir.h"
#include "platform/user/control_support.h"

namespace kordin::controls {

using user::class_brush;
using user::register_class;
namespace {

constexpr int kTextMargin = 2;

// The caller's value sits beside the text in one record, so inserting or erasing lines never parts
// the two.
struct Line {
  std::string text;
  DWORD data = 0;
};

struct ListState {
  std::vector<Line> lines;
  // Index into `lines`, or -1 for no selection; inserting and deleting lines move it so that it
  // stays on the same line.
  int selected = -1;
  int top = 0;                  // first line shown
  std::vector<int> tab_stops;   // dialog units
  // With 0 or less, a column is 15 average characters wide.
  int column_width = 0;         // pixels, multi-column boxes
  HFONT font = 0;
  // True from a button press until its release; mouse moves select lines only in between.
  bool tracking = false;
};

// Allocated once and never freed, so it outlives static destruction. Map entries don't move when
// others are added, so a `ListState&` stays valid while other boxes are created, until
// WM_NCDESTROY erases its own entry.
std::map<HWND, ListState>& states() {
  static auto* m = new std::map<HWND, ListState>;
  return *m;
}

LONG style_of(HWND h) { return static_cast<LONG>(GetWindowLong(h, GWL_STYLE)); }
bool multi_column(HWND h) { return (style_of(h) & LBS_MULTICOLUMN) != 0; }

// The parent handles the message before this returns and may query the box meanwhile, so callers
// update the state first. The low word of lparam carries the window, the high word the code.
void notify(HWND h, WORD code) {
  if (!(style_of(h) & LBS_NOTIFY)) return;
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h, code));
}

struct Metrics {
  int line_height = 16, ave_char = 8;
};

// Measures with the box's own font, or the device context's default when none was set. Both
// results are kept at 1 or more because the layout functions divide by them.
Metrics metrics_of(HWND h) {
  HDC dc = GetDC(h);
  if (HFONT f = states()[h].font) SelectObject(dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  ReleaseDC(h, dc);
  return Metrics{std::max(1, static_cast<int>(tm.tmHeight)), std::max(1, static_cast<int>(tm.tmAveCharWidth))};
}

RECT client(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r;
}

// Counts whole rows only: a client height of 100 with lines of 16 gives 6, and the last 4 pixels
// stay blank. A box lower than one line still counts 1, which keeps divisions by the row count
// valid.
int rows_shown(HWND h) { return std::max(1, static_cast<int>(client(h).bottom / metrics_of(h).line_height)); }

// Like the rows, only whole columns count. With characters of 8 pixels the default column is 120
// wide, so a client width of 300 shows 2.
int columns_shown(HWND h, const ListState& s) {
  if (!multi_column(h)) return 1;
  const int width = s.column_width > 0 ? s.column_width : 15 * metrics_of(h).ave_char;
  return std::max(1, static_cast<int>(client(h).right / width));
}

int lines_shown(HWND h, const ListState& s) { return rows_shown(h) * columns_shown(h, s); }

// The largest `top` that still fills the box. In multi-column boxes it is a whole number of
// columns: 25 lines in 6 rows make 5 columns, and with 2 shown the result is (5 - 2) * 6 = 18.
int max_top(HWND h, const ListState& s) {
  const int n = static_cast<int>(s.lines.size());
  if (!multi_column(h)) return std::max(0, n - rows_shown(h));
  const int rows = rows_shown(h);
  const int columns = (n + rows - 1) / rows;
  return std::max(0, columns - columns_shown(h, s)) * rows;
}

// The window's vertical bar (single-column boxes) ranges over the lines that can come to the
// top: shown while the lines overflow the box, hidden (an empty range) while they fit.
void sync_scroll_bar(HWND h, const ListState& s) {
  if (multi_column(h)) return;
  const int range = max_top(h, s);
  const bool redraw = !(style_of(h) & LBS_NOREDRAW);
  int minimum = 0, maximum = 0;
  GetScrollRange(h, SB_VERT, &minimum, &maximum);
  const bool shown = (style_of(h) & WS_VSCROLL) != 0;
  // Setting the range can show or hide the bar and so change the client area; it is skipped when
  // neither range nor visibility would change. A bar present from the window's style while all
  // lines fit has range 0 already, hence the separate test of `shown`.
  if (minimum != 0 || maximum != range || shown != (range > 0)) SetScrollRange(h, SB_VERT, 0, range, redraw);
  if (range > 0) SetScrollPos(h, SB_VERT, s.top, redraw);
}

// Clamps the wanted first line and, in multi-column boxes, rounds it down to the head of a column.
// Callers also pass the current `top` to correct it after a change: with 10 lines, 6 rows and top
// 4, deleting a line lowers the limit to 3.
void set_top(HWND h, ListState& s, int top) {
  top = std::clamp(top, 0, max_top(h, s));
  if (multi_column(h)) top -= top % rows_shown(h);
  if (top != s.top) {
    s.top = top;
    InvalidateRect(h, nullptr, TRUE);
  }
  // Needed even when `top` stayed the same, since the number of lines or rows may have changed the
  // range.
  sync_scroll_bar(h, s);
}

// WM_VSCROLL from the window's bar: a line, a page (the lines shown less one) or where the
// thumb was taken.
void scroll(HWND h, ListState& s, int code, int position) {
  // One line of the old page stays in view as a landmark.
  const int page = std::max(1, rows_shown(h) - 1);
  switch (code) {
    case SB_LINEUP: set_top(h, s, s.top - 1); break;
    case SB_LINEDOWN: set_top(h, s, s.top + 1); break;
    case SB_PAGEUP: set_top(h, s, s.top - page); break;
    case SB_PAGEDOWN: set_top(h, s, s.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: set_top(h, s, position); break;
    case SB_TOP: set_top(h, s, 0); break;
    case SB_BOTTOM: set_top(h, s, max_top(h, s)); break;
    default: break;
  }
}

void scroll_into_view(HWND h, ListState& s, int index) {
  if (index < 0) return;
  const int shown = lines_shown(h, s);
  if (index < s.top) set_top(h, s, multi_column(h) ? index - index % rows_shown(h) : index);
  else if (index >= s.top + shown)
    set_top(h, s, multi_column(h) ? s.top + ((index - s.top - shown) / rows_shown(h) + 1) * rows_shown(h)
                                  : index - shown + 1);
}

RECT item_rect(HWND h, const ListState& s, int index) {
  const Metrics m = metrics_of(h);
  const int rows = rows_shown(h);
  const int at = index - s.top;
  const RECT r = client(h);
  if (multi_column(h)) {
    const int width = s.column_width > 0 ? s.column_width : 15 * m.ave_char;
    // Lines before `top` need division rounded down, while C++ rounds toward zero. With 6 rows,
    // `at` = -1 must give column -1, row 5, the bottom of the column to the left; plain division
    // would give column 0, row -1.
    const int column = at >= 0 ? at / rows : -1 - (-at - 1) / rows;
    const int row = at - column * rows;
    return RECT{column * width, row * m.line_height, (column + 1) * width, (row + 1) * m.line_height};
  }
  return RECT{r.left, at * m.line_height, r.right, (at + 1) * m.line_height};
}

// A single-column box ignores x. Points outside the client area can still name a line, so dragging
// below the box finds one not yet shown, which select() then scrolls into view. Where there is no
// line the result is -1.
int index_at(HWND h, const ListState& s, POINT p) {
  const Metrics m = metrics_of(h);
  int at = p.y / m.line_height;
  if (multi_column(h)) {
    const int width = s.column_width > 0 ? s.column_width : 15 * m.ave_char;
    at += (p.x / width) * rows_shown(h);
  }
  const int index = s.top + at;
  return index >= 0 && index < static_cast<int>(s.lines.size()) ? index : -1;
}

// Draws a line, its tabs expanded to the box's stops (every 8 characters without stops).
void draw_line(HDC dc, HWND h, const ListState& s, const std::string& text, int x, int y) {
  if (!(style_of(h) & LBS_USETABSTOPS) || text.find('\t') == std::string::npos) {
    TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    return;
  }
  const int unit = std::max(1, metrics_of(h).ave_char);  // four dialog units per character
  size_t from = 0;
  // `stop` runs on across the whole line, so each tab looks only at stops after the one last used.
  int stop = 0, pen = x;
  while (true) {
    const size_t tab = text.find('\t', from);
    const std::string part = text.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
    TextOut(dc, pen, y, part.c_str(), static_cast<int>(part.size()));
    if (tab == std::string::npos) break;
    const int end = pen + LOWORD(GetTextExtent(dc, part.c_str(), static_cast<int>(part.size())));
    int next = 0;
    // Skips stops the text has already passed; beyond the box's list the default spacing takes
    // over. With no stops, x = 2 and 8-pixel characters, stops lie at 66, 130 and so on, so text
    // ending at 70 continues at 130. A set stop of 40 dialog units lies 40 * 8 / 4 = 80 pixels
    // from x. The limit of 64 bounds the search.
    do {
      next = stop < static_cast<int>(s.tab_stops.size()) ? x + s.tab_stops[stop] * unit / 4
                                                         : x + (stop + 1) * 8 * unit;
      ++stop;
    } while (next <= end && stop < 64);
    pen = next;
    from = tab + 1;
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  ListState& s = states()[h];
  RECT r = client(h);
  HWND parent = GetParent(h);
  // The parent may set the text colour in this device context and return a background brush, so
  // the colour is read only after the message.
  const LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_LISTBOX)) : 0;
  const COLORREF text_colour = GetTextColor(dc);
  FillRect(dc, &r, brush ? static_cast<HBRUSH>(brush) : class_brush(COLOR_WINDOW + 1));
  if (s.font) SelectObject(dc, s.font);
  // Keeps TextOut from painting a background box over the highlight or the parent's brush.
  SetBkMode(dc, TRANSPARENT);
  const int last = std::min(static_cast<int>(s.lines.size()), s.top + lines_shown(h, s));
  for (int i = s.top; i < last; ++i) {
    const RECT item = item_rect(h, s, i);
    if (i == s.selected) {
      HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &item, highlight);
      DeleteObject(highlight);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      // Set again for each line because the selected one changes it. The selected line keeps its
      // highlight colours even in a disabled box.
      SetTextColor(dc, IsWindowEnabled(h) ? text_colour : GetSysColor(COLOR_GRAYTEXT));
    }
    draw_line(dc, h, s, s.lines[i].text, item.left + kTextMargin, item.top);
    if (i == s.selected && GetFocus() == h) DrawFocusRect(dc, &item);
  }
  EndPaint(h, &ps);
}

// Selects a line (or none with -1), keeps it in view; notifies when the user made the change.
void select(HWND h, ListState& s, int index, bool by_user) {
  const int n = static_cast<int>(s.lines.size());
  // Past the end means the last line; in an empty box this yields -1, no selection.
  if (index >= n) index = n - 1;
  if (index < -1) index = -1;
  const bool changed = index != s.selected;
  s.selected = index;
  // Runs even for an unchanged selection, so choosing the selected line again brings it back into
  // view.
  scroll_into_view(h, s, index);
  if (changed) InvalidateRect(h, nullptr, TRUE);
  // Comes last, so a parent that answers with LB_GETCURSEL already reads the new line.
  if (by_user && changed) notify(h, LBN_SELCHANGE);
}

// Compares ANSI texts without regard to case.
int compare_nocase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps characters above 127 from turning negative where char is signed.
    const int x = kernel::ansi_upper(static_cast<unsigned char>(a[i]));
    const int y = kernel::ansi_upper(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  // When one text begins the other, the shorter sorts first: "AB" before "ABC".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool less_text(const std::string& a, const std::string& b) { return compare_nocase(a, b) < 0; }

// An index out of range, -1 included, appends. The scroll bar is left to list_proc, which updates
// it once per message, even when LB_DIR adds many lines.
int insert_line(HWND h, ListState& s, int at, std::string text) {
  const int n = static_cast<int>(s.lines.size());
  if (at < 0 || at > n) at = n;
  s.lines.insert(s.lines.begin() + at, Line{std::move(text), 0});
  if (s.selected >= at) ++s.selected;
  if (!(style_of(h) & LBS_NOREDRAW)) InvalidateRect(h, nullptr, TRUE);
  return at;
}

int add_line(HWND h, ListState& s, std::string text) {
  if (!(style_of(h) & LBS_SORT)) return insert_line(h, s, -1, std::move(text));
  // The binary search relies on the lines being in order. Equal texts go after those already
  // there, so they keep their order of arrival.
  const auto at = std::upper_bound(s.lines.begin(), s.lines.end(), text,
                                   [](const std::string& t, const Line& l) { return less_text(t, l.text); });
  return insert_line(h, s, static_cast<int>(at - s.lines.begin()), std::move(text));
}

// The first line after `start` (-1: from the top, wrapping round) that begins with `prefix`,
// or equals it, without regard to case.
int find_line(const ListState& s, int start, const std::string& prefix, bool exact) {
  const int n = static_cast<int>(s.lines.size());
  if (n == 0) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  // `start` itself is tried last: with 5 lines and start 3 the order is 4, 0, 1, 2, 3. A sole
  // match is therefore found again. An empty prefix matches the next line unless `exact` is set.
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const std::string& t = s.lines[i].text;
    if (exact ? compare_nocase(t, prefix) == 0
              : t.size() >= prefix.size() && compare_nocase(t.substr(0, prefix.size()), prefix) == 0)
      return i;
  }
  return LB_ERR;
}

void key_down(HWND h, ListState& s, WPARAM key) {
  const int n = static_cast<int>(s.lines.size());
  if (n == 0) return;
  const int rows = rows_shown(h);
  // Multi-column boxes page by everything shown, single-column ones keep one line of overlap.
  const int page = multi_column(h) ? lines_shown(h, s) : std::max(1, rows - 1);
  // -1 when nothing is selected; Up, Down and Home then start at the first line.
  int at = s.selected;
  switch (key) {
    case VK_UP: at = at <= 0 ? 0 : at - 1; break;
    case VK_DOWN: at = at < 0 ? 0 : at + 1; break;
    case VK_LEFT: at = multi_column(h) ? std::max(0, at - rows) : std::max(0, at - 1); break;
    case VK_RIGHT: at = multi_column(h) ? at + rows : at + 1; break;
    case VK_PRIOR: at = std::max(0, at - page); break;
    case VK_NEXT: at = at < 0 ? page - 1 : at + page; break;
    case VK_HOME: at = 0; break;
    case VK_END: at = n - 1; break;
    default: return;
  }
  select(h, s, std::min(at, n - 1), true);
}

LRESULT mouse(HWND h, UINT message, LPARAM lparam) {
  ListState& s = states()[h];
  // Signed, because during a captured drag the pointer can be left of or above the box.
  const POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    if (GetFocus() != h) SetFocus(h);
    const int at = index_at(h, s, p);
    // A click below the last line keeps the present selection.
    if (at >= 0) select(h, s, at, true);
    // Returns before the capture, so a double click starts no drag. The selection is already set
    // when the parent hears of it.
    if (message == WM_LBUTTONDBLCLK) {
      if (at >= 0) notify(h, LBN_DBLCLK);
      return 0;
    }
    // Moves and the release keep coming here when the pointer leaves the box.
    SetCapture(h);
    s.tracking = true;
  } else if (message == WM_MOUSEMOVE && s.tracking) {
    const int at = index_at(h, s, p);
    if (at >= 0) select(h, s, at, true);
  } else if (message == WM_LBUTTONUP && s.tracking) {
    s.tracking = false;
    ReleaseCapture();
  }
  return 0;
}

LRESULT list_messages(HWND h, ListState& s, UINT message, WPARAM wparam, LPARAM lparam) {
  const int n = static_cast<int>(s.lines.size());
  const auto text_arg = [&] { return std::string(lparam ? reinterpret_cast<const char*>(lparam) : ""); };
  // Read as a signed 16-bit value, so 0xFFFF arrives as -1: append for LB_INSERTSTRING, search
  // from the top for LB_FINDSTRING.
  const int index = static_cast<int16_t>(wparam);
  switch (message) {
    case LB_ADDSTRING: return add_line(h, s, text_arg());
    // Uses the given place even in a sorted box.
    case LB_INSERTSTRING: return insert_line(h, s, index, text_arg());
    case LB_DELETESTRING:
      if (index < 0 || index >= n) return LB_ERR;
      s.lines.erase(s.lines.begin() + index);
      if (s.selected == index) s.selected = -1;
      else if (s.selected > index) --s.selected;
      // Fewer lines may lower the limit for `top`; this also updates the scroll bar, which
      // list_proc doesn't do for deletions.
      set_top(h, s, s.top);
      InvalidateRect(h, nullptr, TRUE);
      return n - 1;
    case LB_RESETCONTENT:
      s.lines.clear();
      s.selected = -1;
      s.top = 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_SETCURSEL:  // an index out of range clears the selection
      select(h, s, index >= 0 && index < n ? index : -1, false);
      return index >= 0 && index < n ? index : LB_ERR;
    case LB_GETCURSEL: return s.selected;
    case LB_SETSEL: select(h, s, wparam ? static_cast<int16_t>(LOWORD(lparam)) : -1, false); return 0;
    case LB_GETSEL: return index >= 0 && index < n ? (index == s.selected ? 1 : 0) : LB_ERR;
    case LB_GETTEXT: {
      if (index < 0 || index >= n || !lparam) return LB_ERR;
      const std::string& t = s.lines[index].text;
      // Copies the closing zero too, so the caller's buffer needs one byte more than LB_GETTEXTLEN
      // reports.
      std::memcpy(reinterpret_cast<char*>(lparam), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN: return index >= 0 && index < n ? static_cast<LRESULT>(s.lines[index].text.size()) : LB_ERR;
    case LB_GETCOUNT: return n;
    case LB_FINDSTRING: return find_line(s, index, text_arg(), false);
    case LB_FINDSTRINGEXACT: return find_line(s, index, text_arg(), true);
    case LB_SELECTSTRING: {
      const int at = find_line(s, index, text_arg(), false);
      if (at >= 0) select(h, s, at, false);
      return at;
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted even in an empty box. set_top() may settle on a smaller index than
      // asked, to keep the box full.
      if (index < 0 || index >= std::max(1, n)) return LB_ERR;
      set_top(h, s, index);
      return 0;
    case LB_SETTABSTOPS: {
      s.tab_stops.clear();
      const auto* stops = reinterpret_cast<const int*>(lparam);
      // A single value is a spacing, repeated 32 times: 20 gives 20, 40 up to 640. A null pointer
      // or a count of 0 leaves the list empty, which brings back the default stops.
      if (wparam == 1 && stops) {
        for (int k = 1; k <= 32; ++k) s.tab_stops.push_back(stops[0] * k);
      } else if (stops) {
        s.tab_stops.assign(stops, stops + wparam);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LB_SETCOLUMNWIDTH: s.column_width = static_cast<int>(wparam); InvalidateRect(h, nullptr, TRUE); return 0;
    case LB_GETITEMRECT: {
      if (index < 0 || index >= n || !lparam) return LB_ERR;
      *reinterpret_cast<RECT*>(lparam) = item_rect(h, s, index);
      return 0;
    }
    case LB_GETITEMDATA: return index >= 0 && index < n ? static_cast<LRESULT>(s.lines[index].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (index < 0 || index >= n) return LB_ERR;
      s.lines[index].data = static_cast<DWORD>(lparam);
      return 0;
    case LB_GETITEMHEIGHT: return metrics_of(h).line_height;
    case LB_DIR: {
      const std::vector<std::string> entries =
          directory_entries(text_arg(), static_cast<UINT>(wparam));
      // The result is the place of the last entry added, or LB_ERR when the directory gave none.
      int last = LB_ERR;
      for (const std::string& e : entries) last = add_line(h, s, e);
      return last;
    }
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

LRESULT list_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Messages arriving before WM_CREATE may already have made an entry through the default
    // branch; this starts it afresh.
    case WM_CREATE: states()[h] = ListState{}; return 0;
    case WM_NCDESTROY: states().erase(h); return DefWindowProc(h, message, wparam, lparam);
    case WM_PAINT: paint(h); return 0;
    // paint() fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    // Makes the dialog manager hand over arrow keys and characters rather than use them for
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      states()[h].font = static_cast<HFONT>(wparam);
      if (lparam) InvalidateRect(h, nullptr, TRUE);
      set_top(h, states()[h], states()[h].top);  // the lines shown follow the font
      return 0;
    case WM_GETFONT: return states()[h].font;
    case WM_SETFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      notify(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      notify(h, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SIZE:
      InvalidateRect(h, nullptr, TRUE);
      // A taller box shows more rows, so `top` may have to move back to keep it full.
      set_top(h, states()[h], states()[h].top);
      return 0;
    case WM_VSCROLL:
      scroll(h, states()[h], static_cast<int>(wparam), static_cast<int16_t>(LOWORD(lparam)));
      return 0;
    case WM_KEYDOWN: key_down(h, states()[h], wparam); return 0;
    case WM_CHAR: {
      ListState& s = states()[h];
      const char typed[2] = {static_cast<char>(wparam), 0};
      // Control characters such as Enter or Tab start no search. The unsigned comparison lets
      // letters above 127 through.
      if (static_cast<unsigned char>(typed[0]) < ' ') return 0;
      // Starts after the selected line, so typing the same letter again steps through its matches
      // and wraps round.
      const int at = find_line(s, s.selected, typed, false);
      if (at >= 0) select(h, s, at, true);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return mouse(h, message, lparam);
    default: {
      ListState& s = states()[h];
      const LRESULT result = list_messages(h, s, message, wparam, lparam);
      if (message == LB_ADDSTRING || message == LB_INSERTSTRING || message == LB_DIR ||
          message == LB_RESETCONTENT) {
        sync_scroll_bar(h, s);  // lines came or went
      }
      return result;
    }
  }
}

}  // namespace

void register_list_box_class() {
  WNDCLASS wc{};
  // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK; without it LBN_DBLCLK would never
  // go out.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = list_proc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "LISTBOX";
  register_class(wc, true);
}

}  // namespace kordin::controls
