// The EDIT class, single- and multi-line: a text limit, a password character, upper or lower
// case, word wrapping and vertical scrolling (ES_MULTILINE), automatic scrolling, a selection
// with the mouse and the keys, undo of the last change (a run of typing is one change), the
// clipboard commands, and EN_UPDATE/EN_CHANGE after every change of the text.
#include <algorithm>
#include <map>
#include <new>

#include "platform/controls/control_messages.h"
#include "platform/controls/edit_layout.h"
#include "platform/kernel/charset.h"
#include "platform/user/clipboard.h"
#include "platform/user/control_support.h"

namespace kordin::controls {
using namespace kordin::user;
namespace {

constexpr int kMargin = 2;
constexpr int kDefaultLimit = 30000;

// The text itself lives in the window; this holds what goes with it. `anchor` and `caret` are byte
// positions from 0 to the text length, and `lines` holds positions in the same text, so it must be
// rebuilt whenever the text, the widths or the wrapping change. It starts with one line and is
// indexed without a check for emptiness.
struct EditState {
  int anchor = 0, caret = 0;  // the selection runs between them
  int scroll_x = 0;           // pixels scrolled to the left
  int top_line = 0;           // first line shown
  int limit = kDefaultLimit;
  char password = 0;
  bool modified = false;
  bool tracking = false;
  HFONT font = 0;
  CharWidths widths{};
  int line_height = 0;
  std::vector<EditLine> lines{EditLine{}};
  // Undo: the text before the last change; undoing swaps it with the text.
  std::string undo_text;
  // The selection belonging to `undo_text`, swapped together with it.
  int undo_anchor = 0, undo_caret = 0;
  bool can_undo = false;
  int typing_end = -1;  // where the next typed character continues the change being undone
};

// Kept for the life of the process. Map entries do not move, so handlers can hold a reference to
// one while other controls are created.
std::map<HWND, EditState>& states() {
  static auto* m = new std::map<HWND, EditState>;
  return *m;
}

LONG style_of(HWND h) { return static_cast<LONG>(GetWindowLong(h, GWL_STYLE)); }
bool multi_line(HWND h) { return (style_of(h) & ES_MULTILINE) != 0; }
std::string& text_of_window(HWND h) { return window_text(h); }
int text_length(HWND h) { return static_cast<int>(text_of_window(h).size()); }

// The text as shown: password characters, tabs as blanks (one for one, positions stay).
std::string shown_text(HWND h, const EditState& s) {
  // The shown text has as many bytes as the real one, so a position in one is valid in the other.
  const std::string& t = text_of_window(h);
  if (s.password) return std::string(t.size(), s.password);
  std::string shown = t;
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  return shown;
}

// A context of the control with its font selected.
struct ControlDC {
  HWND h;
  HDC dc;
  // The font comes from the control's entry in the map, which must exist by then; looking it up
  // would otherwise create an empty one.
  explicit ControlDC(HWND w) : h(w), dc(GetDC(w)) {
    if (HFONT f = states()[w].font) SelectObject(dc, f);
  }
  ~ControlDC() { ReleaseDC(h, dc); }
  ControlDC(const ControlDC&) = delete;
  ControlDC& operator=(const ControlDC&) = delete;
};

// Caches the width of each byte so that layout and caret placement need no device context. It must
// run after each change of font, followed by relayout.
void measure_font(HWND h, EditState& s) {
  ControlDC m(h);
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    // Control characters take no room, so the two bytes of a line break do not shift positions on
    // the line.
    s.widths[c] = c < 0x20 ? 0 : LOWORD(GetTextExtent(m.dc, &ch, 1));
  }
  // A tab is drawn as a blank, so it must be as wide as one.
  s.widths[static_cast<unsigned char>('\t')] = s.widths[static_cast<unsigned char>(' ')];
  TEXTMETRIC tm;
  GetTextMetrics(m.dc, &tm);
  // At least 1, because the line height is used as a divisor.
  s.line_height = std::max<int>(1, tm.tmHeight);
}

RECT client_of(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r;
}
// The margin is taken off both sides: a client area 100 wide leaves 96.
int text_width_room(HWND h) { return client_of(h).right - 2 * kMargin; }
// Counts whole lines: a height of 50 with lines of 16 gives 3. The result is at least 1, so paging
// and scrolling still move in a very low control.
int visible_lines(HWND h, const EditState& s) { return std::max(1, client_of(h).bottom / s.line_height); }

// A multi-line control wraps its lines unless it scrolls sideways.
int wrap_width(HWND h) {
  // A result of 0 stands for no wrapping; a wrapping control too narrow for its margins still gets
  // a width of 1.
  return multi_line(h) && !(style_of(h) & ES_AUTOHSCROLL) ? std::max(1, text_width_room(h)) : 0;
}

std::vector<EditLine> layout_of(HWND h, const EditState& s, const std::string& text) {
  // A single-line control is one line over the whole text, so the code that works on lines needs
  // no special case.
  if (!multi_line(h)) return {EditLine{0, static_cast<int>(text.size()), static_cast<int>(text.size())}};
  return break_lines(text, s.widths, wrap_width(h));
}

// Laid out from the shown text, so that a password wraps and measures by its mask character.
void relayout(HWND h, EditState& s) { s.lines = layout_of(h, s, shown_text(h, s)); }

int line_top(HWND h, const EditState& s, int line) {
  // Lines scrolled off the top get a negative y. A single line is centred instead: 16 high in a
  // client area of 24, it starts at 4.
  if (multi_line(h)) return (line - s.top_line) * s.line_height;
  return std::max(0, (client_of(h).bottom - s.line_height) / 2);
}

// The distance from the start of the line, without the margin and the sideways scroll, which
// callers add themselves.
int x_in_line(HWND h, const EditState& s, int at) {
  const EditLine& line = s.lines[line_of(s.lines, at)];
  return run_width(s.widths, shown_text(h, s), line.start, at);
}

void set_top_line(HWND h, EditState& s, int top) {
  // The last page stays full: with 10 lines and 3 visible, the top line runs from 0 to 7. Callers
  // rely on this clamp and pass values that are out of range.
  const int last = std::max(0, static_cast<int>(s.lines.size()) - visible_lines(h, s));
  s.top_line = std::clamp(top, 0, std::max(last, 0));
}

// Keeps the caret in view: a quarter of the width sideways, whole lines down and up.
void scroll_to_caret(HWND h, EditState& s) {
  const int room = std::max(1, text_width_room(h));
  if (!(style_of(h) & ES_AUTOHSCROLL)) s.scroll_x = 0;
  else {
    const int x = x_in_line(h, s, s.caret);
    // With a room of 96 and a caret at 200, an unscrolled text moves to 200 - 96 + 24 = 128, which
    // leaves a quarter of the width free ahead of the caret. Going back to 50 gives 50 - 24 = 26.
    if (x < s.scroll_x) s.scroll_x = std::max(0, x - room / 4);
    else if (x > s.scroll_x + room) s.scroll_x = x - room + room / 4;
  }
  if (!multi_line(h)) return;
  const int line = line_of(s.lines, s.caret);
  if (line < s.top_line) s.top_line = line;
  else if (line >= s.top_line + visible_lines(h, s)) s.top_line = line - visible_lines(h, s) + 1;
}

// A window scroll bar (WS_VSCROLL) follows the first line shown.
void update_scroll_bar(HWND h, const EditState& s) {
  if (!multi_line(h) || !(style_of(h) & WS_VSCROLL)) return;
  const int last = std::max(0, static_cast<int>(s.lines.size()) - visible_lines(h, s));
  // The upper end is at least 1, so the range does not shrink to nothing when all lines fit.
  SetScrollRange(h, SB_VERT, 0, std::max(last, 1), FALSE);
  SetScrollPos(h, SB_VERT, s.top_line, TRUE);
}

void place_caret(HWND h, EditState& s) {
  update_scroll_bar(h, s);
  // There is one caret for all windows, so a control without the focus must not move it.
  if (GetFocus() != h) return;
  const int line = line_of(s.lines, s.caret);
  SetCaretPos(kMargin + x_in_line(h, s, s.caret) - s.scroll_x, line_top(h, s, line));
}

void notify(HWND h, WORD code) {
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h, code));
}

void repaint(HWND h, EditState& s) {
  InvalidateRect(h, nullptr, TRUE);
  place_caret(h, s);
}

// The common end of each change of the text. The lines are rebuilt before scrolling, which looks
// the caret up in them. The parent hears EN_UPDATE before the new text is painted and EN_CHANGE
// after, and both times finds `modified` set.
void changed(HWND h, EditState& s) {
  s.modified = true;
  relayout(h, s);
  scroll_to_caret(h, s);
  notify(h, EN_UPDATE);
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  place_caret(h, s);
  notify(h, EN_CHANGE);
}

int sel_low(const EditState& s) { return std::min(s.anchor, s.caret); }
int sel_high(const EditState& s) { return std::max(s.anchor, s.caret); }

void convert_case(HWND h, std::string& text) {
  const LONG style = style_of(h);
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (style & ES_UPPERCASE) c = static_cast<char>(kernel::ansi_upper(u));
    else if (style & ES_LOWERCASE) c = static_cast<char>(kernel::ansi_lower(u));
  }
}

// True when `next` fits a control that does not scroll: one line its width, or the lines its height.
bool fits_without_scrolling(HWND h, const EditState& s, const std::string& next) {
  const LONG style = style_of(h);
  std::string shown = s.password ? std::string(next.size(), s.password) : next;
  // A scrolling style lifts the restriction in its own direction. Otherwise the whole new text is
  // measured or laid out before it is accepted.
  if (!multi_line(h))
    return (style & ES_AUTOHSCROLL) || run_width(s.widths, shown, 0, static_cast<int>(shown.size())) <= text_width_room(h);
  if (style & ES_AUTOVSCROLL) return true;
  return static_cast<int>(layout_of(h, s, shown).size()) <= visible_lines(h, s);
}

// Replaces the selection with `insert`; false (and a beep) when the limit, the size or memory
// forbids it. `typing` joins a run of typed characters into one change for undo.
bool replace_selection(HWND h, EditState& s, std::string insert, bool typing = false) {
  std::string& t = text_of_window(h);
  convert_case(h, insert);
  const int low = sel_low(s), high = sel_high(s);
  // The selection is about to go, so its length counts as free: with a limit of 10, a text of 8
  // and 3 selected there is room for 5, and an insert of 7 is cut to 5.
  const int room = s.limit - (static_cast<int>(t.size()) - (high - low));
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(std::max(room, 0));
    notify(h, EN_MAXTEXT);
    if (insert.empty()) {
      MessageBeep(0);
      return false;
    }
  }
  try {
    // The new text is built aside and moved in last, so running out of memory during the copying
    // leaves the control's text as it was.
    std::string next = t.substr(0, low) + insert + t.substr(high);
    if (!fits_without_scrolling(h, s, next)) {
      MessageBeep(0);
      return false;
    }
    // A run continues while each character lands where the last one ended. Typing at 5 sets
    // `typing_end` to 6, and the next character at 6 keeps the older undo text. Moving the caret,
    // pasting or emptying the undo buffer starts a new one.
    const bool continues = typing && low == high && low == s.typing_end && s.can_undo;
    if (!continues) {
      s.undo_text = t;
      s.undo_anchor = s.anchor;
      s.undo_caret = s.caret;
      s.can_undo = true;
    }
    t = std::move(next);
  } catch (const std::bad_alloc&) {
    notify(h, EN_ERRSPACE);
    return false;
  }
  // The selection collapses behind the inserted text. The caller still has to call changed(), as
  // the lines describe the old text until then.
  s.anchor = s.caret = low + static_cast<int>(insert.size());
  s.typing_end = typing ? s.caret : -1;
  return true;
}

// ---- clipboard ----

void copy_selection(HWND h, EditState& s) {
  // A password must not reach the clipboard, not even as its mask. An empty selection leaves the
  // clipboard alone.
  if (s.password || s.anchor == s.caret) return;
  put_clipboard_text(h, std::string_view(text_of_window(h)).substr(sel_low(s), sel_high(s) - sel_low(s)));
}

bool read_only(HWND h) { return (style_of(h) & ES_READONLY) != 0; }

void clear_selection(HWND h, EditState& s) {
  if (read_only(h) || s.anchor == s.caret) return;
  if (replace_selection(h, s, "")) changed(h, s);
}

// Pasted text keeps the control's kind: one line stops at its first break; many lines get
// "\r\n" for every break.
std::string pastable(HWND h, std::string text) {
  // Without a break the search finds nothing and substr returns the whole text.
  if (!multi_line(h)) return text.substr(0, text.find_first_of("\r\n"));
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a line feed without a return before it gets one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void paste(HWND h, EditState& s) {
  if (read_only(h)) return;
  const std::string text = pastable(h, clipboard_text(h));
  if (!text.empty() && replace_selection(h, s, text)) changed(h, s);
}

// ---- painting ----

void draw_run(HDC dc, const std::string& shown, int from, int to, int x, int y) {
  if (to > from) TextOut(dc, x, y, shown.c_str() + from, to - from);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  EditState& s = states()[h];
  if (s.font) SelectObject(dc, s.font);
  HWND parent = GetParent(h);
  const LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_EDIT)) : 0;
  const RECT r = client_of(h);
  FillRect(dc, &r, brush ? static_cast<HBRUSH>(brush) : class_brush(COLOR_WINDOW + 1));
  // Read after the parent has answered WM_CTLCOLOR, since it may have set its own text colour
  // there. A disabled control ignores that colour.
  const COLORREF text_colour = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const std::string shown = shown_text(h, s);
  const bool show_sel = GetFocus() == h || (style_of(h) & ES_NOHIDESEL);
  // A hidden selection becomes 0 to 0, which the clamps below turn into an empty range on each
  // line.
  const int low = show_sel ? sel_low(s) : 0, high = show_sel ? sel_high(s) : 0;
  const int first = multi_line(h) ? s.top_line : 0;
  // One line more than fits, so that a line cut off by the bottom edge is drawn too.
  const int last = std::min<int>(static_cast<int>(s.lines.size()), first + visible_lines(h, s) + 1);
  for (int i = first; i < last; ++i) {
    const EditLine& line = s.lines[i];
    const int y = line_top(h, s, i);
    const int x = kMargin - s.scroll_x;
    // Cuts the selection to this line. For a line from 10 to 20 and a selection from 15 to 30, 10
    // to 15 is drawn plain and 15 to 20 highlighted; a selection outside the line leaves `a` equal
    // to `b`.
    const int a = std::clamp(low, line.start, line.end), b = std::clamp(high, line.start, line.end);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_colour);
    draw_run(dc, shown, line.start, a, x, y);
    draw_run(dc, shown, b, line.end, x + run_width(s.widths, shown, line.start, b), y);
    if (b > a) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      draw_run(dc, shown, a, b, x + run_width(s.widths, shown, line.start, a), y);
    }
  }
  EndPaint(h, &ps);
}

// ---- caret movement ----

void move_caret(HWND h, EditState& s, int to, bool extend) {
  // Callers may pass a position out of range. With `extend` the anchor stays and the selection
  // grows or shrinks; without it the selection is dropped.
  s.caret = std::clamp(to, 0, text_length(h));
  if (!extend) s.anchor = s.caret;
  // Typing after a move begins a new change for undo, even if the caret returns to the same place.
  s.typing_end = -1;
  scroll_to_caret(h, s);
  repaint(h, s);
}

// The position one line up or down (or a page), keeping the caret's x.
int vertical_target(HWND h, EditState& s, int delta) {
  const int line = line_of(s.lines, s.caret);
  const int target = std::clamp(line + delta, 0, static_cast<int>(s.lines.size()) - 1);
  // There is no line further that way: going up moves to the start of the line, going down leaves
  // the caret where it is.
  if (target == line) return delta < 0 ? s.lines[line].start : s.caret;
  return char_at(s.widths, shown_text(h, s), s.lines[target], x_in_line(h, s, s.caret));
}

// A step left or right over a whole line break.
int step(HWND h, int at, int delta) {
  const std::string& t = text_of_window(h);
  const int n = static_cast<int>(t.size());
  if (delta < 0) {
    // In "ab\r\ncd" a step left from 4 goes to 2, and a step right from 2 goes to 4, so the caret
    // does not stop between the two bytes of a break.
    if (at >= 2 && t[at - 1] == '\n' && t[at - 2] == '\r') return at - 2;
    return std::max(0, at - 1);
  }
  if (at + 1 < n && t[at] == '\r' && t[at + 1] == '\n') return at + 2;
  return std::min(n, at + 1);
}

bool ctrl_down() { return GetKeyState(VK_CONTROL) < 0; }
bool shift_down() { return GetKeyState(VK_SHIFT) < 0; }

void delete_forward(HWND h, EditState& s) {
  if (read_only(h)) return;
  if (s.anchor == s.caret) {
    if (s.caret >= text_length(h)) return;
    // Selects the next character or whole line break and then deletes it like any selection, so
    // undo brings it back selected.
    s.anchor = step(h, s.caret, 1);
  }
  if (replace_selection(h, s, "")) changed(h, s);
}

void key_down(HWND h, EditState& s, WPARAM vk) {
  const bool shift = shift_down(), ctrl = ctrl_down();
  const int line = line_of(s.lines, s.caret);
  const bool collapsed = s.anchor == s.caret;
  switch (vk) {
    // With a selection and no Shift, the arrow collapses it to the end on that side instead of
    // taking a step.
    case VK_LEFT: move_caret(h, s, shift || collapsed ? step(h, s.caret, -1) : sel_low(s), shift); break;
    case VK_RIGHT: move_caret(h, s, shift || collapsed ? step(h, s.caret, 1) : sel_high(s), shift); break;
    case VK_UP: if (multi_line(h)) move_caret(h, s, vertical_target(h, s, -1), shift); break;
    case VK_DOWN: if (multi_line(h)) move_caret(h, s, vertical_target(h, s, 1), shift); break;
    case VK_PRIOR:
      if (multi_line(h)) {
        // The view moves by a page before the caret does, so the caret keeps its row on screen;
        // scrolling to the caret alone would move the view only as far as needed.
        set_top_line(h, s, s.top_line - visible_lines(h, s));
        move_caret(h, s, vertical_target(h, s, -visible_lines(h, s)), shift);
      }
      break;
    case VK_NEXT:
      if (multi_line(h)) {
        set_top_line(h, s, s.top_line + visible_lines(h, s));
        move_caret(h, s, vertical_target(h, s, visible_lines(h, s)), shift);
      }
      break;
    case VK_HOME: move_caret(h, s, ctrl || !multi_line(h) ? 0 : s.lines[line].start, shift); break;
    case VK_END: move_caret(h, s, ctrl || !multi_line(h) ? text_length(h) : s.lines[line].end, shift); break;
    case VK_DELETE:
      if (shift) {  // Shift+Del cuts
        // Copying must come first, while the selection still exists. In a read-only control the
        // text is copied and stays.
        copy_selection(h, s);
        clear_selection(h, s);
      } else if (ctrl) {  // Ctrl+Del deletes to the end of the line
        // With the caret already at the end of the line, one step further is taken, which removes
        // the line break and joins the next line. An existing selection is deleted instead.
        if (collapsed && !read_only(h)) s.anchor = s.lines[line].end > s.caret ? s.lines[line].end : step(h, s.caret, 1);
        clear_selection(h, s);
      } else {
        delete_forward(h, s);
      }
      break;
    case VK_INSERT:
      if (ctrl) copy_selection(h, s);
      else if (shift) paste(h, s);
      break;
    default: break;
  }
}

void char_typed(HWND h, EditState& s, unsigned char c) {
  switch (c) {
    // The clipboard keys come before the read-only test, so copying still works there; pasting and
    // clearing test for it themselves.
    case 3: copy_selection(h, s); return;   // Ctrl+C
    case 22: paste(h, s); return;           // Ctrl+V
    case 24:                                // Ctrl+X
      copy_selection(h, s);
      clear_selection(h, s);
      return;
    default: break;
  }
  if (read_only(h)) {
    MessageBeep(0);
    return;
  }
  if (c == '\b') {
    if (s.anchor == s.caret) {
      if (s.caret == 0) return;
      // Backspace selects the character or line break before the caret and replaces it with
      // nothing. As this is not typing, each press is a change of its own for undo.
      s.anchor = step(h, s.caret, -1);
    }
    if (replace_selection(h, s, "")) changed(h, s);
    return;
  }
  std::string insert(1, static_cast<char>(c));
  if (c == '\r' || c == '\n') {
    if (!multi_line(h)) return;
    // Either key gives both bytes, the form of break that step() and pastable() work with.
    insert = "\r\n";
  } else if (c == '\t') {
    if (!multi_line(h)) return;
  } else if (c < 0x20) {
    return;  // other control characters are commands, not text
  }
  if (replace_selection(h, s, insert, true)) changed(h, s);
}

void undo(HWND h, EditState& s) {
  // Swapping instead of copying makes a second undo bring the change back, and `can_undo` stays
  // set for that.
  std::swap(text_of_window(h), s.undo_text);
  std::swap(s.anchor, s.undo_anchor);
  std::swap(s.caret, s.undo_caret);
  const int n = text_length(h);
  s.anchor = std::min(s.anchor, n);
  s.caret = std::min(s.caret, n);
  s.typing_end = -1;
  changed(h, s);
}

// ---- mouse ----

int char_at_point(HWND h, EditState& s, int x, int y) {
  int line = 0;
  if (multi_line(h)) {
    // Division rounds towards zero, so rows above the window need their own formula: with lines of
    // 16, y from -1 to -16 gives row -1 and -17 gives -2. A plain division would give row 0 for
    // -1, and dragging just above the window would not scroll.
    const int row = y < 0 ? -1 - (-y - 1) / s.line_height : y / s.line_height;
    line = std::clamp(s.top_line + row, 0, static_cast<int>(s.lines.size()) - 1);
  }
  return char_at(s.widths, shown_text(h, s), s.lines[line], x - kMargin + s.scroll_x);
}

void select_word(HWND h, EditState& s, int at) {
  const std::string& t = text_of_window(h);
  auto in_word = [&](int i) { return t[i] != ' ' && t[i] != '\r' && t[i] != '\n' && t[i] != '\t'; };
  int a = at, b = at;
  while (a > 0 && in_word(a - 1)) --a;
  while (b < static_cast<int>(t.size()) && in_word(b)) ++b;
  s.anchor = a;
  // Extending keeps the anchor set above, so the word ends up selected with the caret behind it.
  move_caret(h, s, b, true);
}

LRESULT mouse(HWND h, EditState& s, UINT message, LPARAM lparam) {
  // During a drag the mouse may be left of or above the window, so the coordinates are signed.
  const int x = static_cast<int16_t>(LOWORD(lparam)), y = static_cast<int16_t>(HIWORD(lparam));
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);
      const int at = char_at_point(h, s, x, y);
      if (message == WM_LBUTTONDBLCLK) {
        select_word(h, s, at);
        return 0;
      }
      move_caret(h, s, at, shift_down());
      // The capture keeps the moves coming outside the window, and there each one extends the
      // selection and scrolls to the caret.
      SetCapture(h);
      s.tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking) move_caret(h, s, char_at_point(h, s, x, y), true);
      return 0;
    default:  // WM_LBUTTONUP
      if (s.tracking) ReleaseCapture();
      s.tracking = false;
      return 0;
  }
}

// ---- scrolling ----

void scroll_lines(HWND h, EditState& s, int delta) {
  if (!multi_line(h)) return;
  // The caret keeps its position in the text and may leave the view, unlike in move_caret, which
  // scrolls to it.
  set_top_line(h, s, s.top_line + delta);
  repaint(h, s);
}

void vertical_scroll(HWND h, EditState& s, WPARAM request, LPARAM lparam) {
  const int page = visible_lines(h, s);
  switch (static_cast<int>(request)) {
    case SB_LINEUP: scroll_lines(h, s, -1); break;
    case SB_LINEDOWN: scroll_lines(h, s, 1); break;
    case SB_PAGEUP: scroll_lines(h, s, -page); break;
    case SB_PAGEDOWN: scroll_lines(h, s, page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: scroll_lines(h, s, static_cast<int16_t>(LOWORD(lparam)) - s.top_line); break;
    case SB_TOP: scroll_lines(h, s, -s.top_line); break;
    // More than enough lines; set_top_line stops at the last page.
    case SB_BOTTOM: scroll_lines(h, s, static_cast<int>(s.lines.size())); break;
    default: break;
  }
}

// ---- messages of the text and the lines ----

LRESULT set_text(HWND h, EditState& s, LPARAM lparam) {
  std::string t = lparam ? reinterpret_cast<const char*>(lparam) : "";
  // A text set by the program is cut to the limit without EN_MAXTEXT, and it is not tested for
  // fitting the window.
  if (static_cast<int>(t.size()) > s.limit) t.resize(s.limit);
  text_of_window(h) = t;
  s.anchor = s.caret = s.scroll_x = s.top_line = 0;
  s.can_undo = false;
  s.typing_end = -1;
  changed(h, s);
  // Cleared after changed(), which sets it: a text from the program does not count as an edit by
  // the user.
  s.modified = false;
  return TRUE;
}

LRESULT set_selection(HWND h, EditState& s, LPARAM lparam) {
  const int n = text_length(h);
  int start = static_cast<int16_t>(LOWORD(lparam));
  // An end past the text means up to its end: 0 and 0xFFFF select all of a text of 20 characters,
  // as 65535 is cut to 20.
  int end = LOWORD(lparam) == 0xFFFF ? -1 : static_cast<int>(HIWORD(lparam));
  if (start < 0) {  // no selection: the caret stays where it is
    s.anchor = s.caret;
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  start = std::min(start, n);
  end = end < 0 ? n : std::min(end, n);
  s.anchor = start;
  move_caret(h, s, end, true);
  return TRUE;
}

// The line a line message names: -1 is the caret's line.
int named_line(const EditState& s, WPARAM line) {
  const int n = static_cast<int16_t>(line);
  return n < 0 ? line_of(s.lines, s.caret) : n;
}

LRESULT get_line(HWND h, const EditState& s, WPARAM line, LPARAM lparam) {
  // The buffer's first word says how many bytes it holds; the line is not terminated.
  auto* buffer = reinterpret_cast<char*>(lparam);
  const int index = static_cast<int>(line);
  if (!buffer || index >= static_cast<int>(s.lines.size())) return 0;
  // The size is stored low byte first: 0x2C, 0x01 means 300. It must be read before the copy,
  // which overwrites it.
  const int size = static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8);
  const EditLine& l = s.lines[index];
  const int n = std::min(size, l.end - l.start);
  text_of_window(h).copy(buffer, n, l.start);
  return n;
}

LRESULT line_length(const EditState& s, WPARAM at) {
  const int pos = static_cast<int16_t>(at);
  if (pos < 0) {  // the characters of the selection's lines that are not selected
    const EditLine& first = s.lines[line_of(s.lines, sel_low(s))];
    const EditLine& last = s.lines[line_of(s.lines, sel_high(s))];
    // For a line from 0 to 10 with 3 to 7 selected, 3 characters before and 3 after make 6. With a
    // selection over several lines, the first line's start and the last line's end count.
    return (sel_low(s) - first.start) + (last.end - sel_high(s));
  }
  const EditLine& l = s.lines[line_of(s.lines, pos)];
  return l.end - l.start;
}

LRESULT set_read_only(HWND h, WPARAM on) {
  const LONG_PTR st = GetWindowLong(h, GWL_STYLE);
  SetWindowLong(h, GWL_STYLE, on ? st | ES_READONLY : st & ~static_cast<LONG_PTR>(ES_READONLY));
  return TRUE;
}

LRESULT text_message(HWND h, EditState& s, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case EM_GETSEL: return MAKELONG(sel_low(s), sel_high(s));
    case EM_SETSEL: return set_selection(h, s, lparam);
    case EM_REPLACESEL:
      if (replace_selection(h, s, pastable(h, lparam ? reinterpret_cast<const char*>(lparam) : "")))
        changed(h, s);
      return 0;
    // Zero asks for the largest limit. A text already longer is not cut.
    case EM_LIMITTEXT: s.limit = wparam ? static_cast<int>(wparam) : 65535; return 0;
    case EM_SETPASSWORDCHAR:
      // Only a single-line control hides its text. The mask has other widths than the text, so the
      // line is laid out again.
      s.password = multi_line(h) ? 0 : static_cast<char>(wparam);
      relayout(h, s);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s.password);
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wparam != 0; return 0;
    case EM_SETREADONLY: return set_read_only(h, wparam);
    case EM_CANUNDO: return s.can_undo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!s.can_undo) return FALSE;
      undo(h, s);
      return TRUE;
    case EM_EMPTYUNDOBUFFER: s.can_undo = false; return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(s.lines.size());
    case EM_GETFIRSTVISIBLELINE: return s.top_line;
    case EM_LINEINDEX: {
      const int line = named_line(s, wparam);
      return line < static_cast<int>(s.lines.size()) ? s.lines[line].start : -1;
    }
    case EM_LINEFROMCHAR:
      // A position of -1 asks for the line where the selection starts.
      return line_of(s.lines, static_cast<int16_t>(wparam) < 0 ? sel_low(s) : static_cast<int>(wparam));
    case EM_LINELENGTH: return line_length(s, wparam);
    case EM_GETLINE: return get_line(h, s, wparam, lparam);
    case EM_LINESCROLL: scroll_lines(h, s, static_cast<int16_t>(LOWORD(lparam))); return TRUE;
    case EM_SCROLL: vertical_scroll(h, s, wparam, 0); return TRUE;
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lparam)) {
        *r = client_of(h);
        InflateRect(r, -kMargin, 0);
      }
      return 0;
    case WM_CUT:
      copy_selection(h, s);
      clear_selection(h, s);
      return 0;
    case WM_COPY: copy_selection(h, s); return 0;
    case WM_PASTE: paste(h, s); return 0;
    case WM_CLEAR: clear_selection(h, s); return 0;
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

LRESULT focus_message(HWND h, EditState& s, UINT message) {
  if (message == WM_SETFOCUS) {
    // The caret has to be created before it can be placed and shown. The repaint is needed because
    // the selection may be visible only with the focus.
    CreateCaret(h, 0, 1, s.line_height);
    place_caret(h, s);
    ShowCaret(h);
    InvalidateRect(h, nullptr, TRUE);
    notify(h, EN_SETFOCUS);
  } else {
    DestroyCaret();
    InvalidateRect(h, nullptr, TRUE);
    notify(h, EN_KILLFOCUS);
  }
  return 0;
}

LRESULT edit_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    EditState s;
    if ((style_of(h) & ES_PASSWORD) && !multi_line(h)) s.password = '*';
    // Stored before measuring, because ControlDC looks the font up in the map. Measuring comes
    // before the layout, which needs the widths.
    states()[h] = s;
    measure_font(h, states()[h]);
    relayout(h, states()[h]);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    states().erase(h);
    return DefWindowProc(h, message, wparam, lparam);
  }
  auto it = states().find(h);
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no state and get the default
  // treatment.
  if (it == states().end()) return DefWindowProc(h, message, wparam, lparam);
  EditState& s = it->second;
  switch (message) {
    case WM_PAINT: paint(h); return 0;
    // paint() fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
      // A multi-line control asks for all keys, so that a dialog hands it Enter and Tab instead of
      // acting on them.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multi_line(h) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
      font_message(h, s.font, message, wparam, lparam);
      // The new font changes the widths and the line height, and the line breaks depend on the
      // widths.
      measure_font(h, s);
      relayout(h, s);
      return 0;
    case WM_GETFONT: return font_message(h, s.font, message, wparam, lparam);
    case WM_SIZE:
      relayout(h, s);
      // Another width can leave fewer lines, so the top line is brought back into range before the
      // caret is scrolled into view.
      set_top_line(h, s, s.top_line);
      scroll_to_caret(h, s);
      repaint(h, s);
      return 0;
    case WM_SETTEXT: return set_text(h, s, lparam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return focus_message(h, s, message);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_KEYDOWN: key_down(h, s, wparam); return 0;
    case WM_SYSKEYDOWN:  // Alt+Backspace undoes
      if (wparam == VK_BACK) {
        if (s.can_undo) undo(h, s);
        return 0;
      }
      return DefWindowProc(h, message, wparam, lparam);
    case WM_SYSCHAR:
      // Swallows the character that follows Alt+Backspace, since the key press has already done
      // the undo.
      if (wparam == VK_BACK) return 0;
      return DefWindowProc(h, message, wparam, lparam);
    case WM_CHAR: char_typed(h, s, static_cast<unsigned char>(wparam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return mouse(h, s, message, lparam);
    case WM_VSCROLL: vertical_scroll(h, s, wparam, lparam); return 0;
    default: return text_message(h, s, message, wparam, lparam);
  }
}

}  // namespace

void register_edit_class() {
  register_control_class("EDIT", edit_proc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

}  // namespace kordin::controls
