// The EDIT class, single-line: a text limit, a password character, upper or lower case,
// automatic horizontal scrolling, a selection with the mouse and Shift, one level of undo,
// and EN_UPDATE/EN_CHANGE after every change of the text.
#include <algorithm>
#include <map>

#include "platform/kernel/charset.h"
#include "platform/controls/control_messages.h"
#include "platform/user/control_support.h"

namespace kordin::controls {
using namespace kordin::user;
namespace {

constexpr int kMargin = 2;

struct EditState {
  int anchor = 0, caret = 0;  // the selection runs between them
  int scroll = 0;             // first character shown
  int limit = 30000;
  char password = 0;
  bool modified = false;
  bool tracking = false;
  HFONT font = 0;
  std::string undo_text;
  int undo_caret = 0;
  bool can_undo = false;
};

std::map<HWND, EditState>& states() {
  static auto* m = new std::map<HWND, EditState>;
  return *m;
}

LONG style_of(HWND h) { return static_cast<LONG>(GetWindowLong(h, GWL_STYLE)); }
std::string& text_of_window(HWND h) { return window_text(h); }

std::string shown_text(HWND h, const EditState& s) {
  const std::string& t = text_of_window(h);
  return s.password ? std::string(t.size(), s.password) : t;
}

// Measures with the control's font on a context of the control.
struct Measure {
  HWND h;
  HDC dc;
  explicit Measure(HWND w) : h(w), dc(GetDC(w)) {
    if (HFONT f = states()[w].font) SelectObject(dc, f);
  }
  ~Measure() { ReleaseDC(h, dc); }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int width(const std::string& s) const { return LOWORD(GetTextExtent(dc, s.c_str(), static_cast<int>(s.size()))); }
  int height() const {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
  }
};

int client_width(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r.right - r.left - 2 * kMargin;
}

int text_top(HWND h, int line_height) {
  RECT r;
  GetClientRect(h, &r);
  return std::max(0, (r.bottom - line_height) / 2);
}

// Keeps the caret in view: scrolls by a quarter of the width when it leaves the window.
void scroll_to_caret(HWND h, EditState& s) {
  if (!(style_of(h) & ES_AUTOHSCROLL)) {
    s.scroll = 0;
    return;
  }
  const std::string t = shown_text(h, s);
  Measure m(h);
  const int width = client_width(h);
  if (s.caret < s.scroll) s.scroll = std::max(0, s.caret - std::max(1, static_cast<int>(t.size()) / 4));
  while (s.scroll < s.caret && m.width(t.substr(s.scroll, s.caret - s.scroll)) > width) {
    const int quarter = std::max(1, (s.caret - s.scroll) / 4);
    s.scroll += quarter;
  }
}

void place_caret(HWND h, EditState& s) {
  if (GetFocus() != h) return;
  const std::string t = shown_text(h, s);
  Measure m(h);
  const int x = kMargin + m.width(t.substr(s.scroll, std::max(0, s.caret - s.scroll)));
  SetCaretPos(x, text_top(h, m.height()));
}

void notify(HWND h, WORD code) {
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h, code));
}

void changed(HWND h, EditState& s) {
  s.modified = true;
  scroll_to_caret(h, s);
  notify(h, EN_UPDATE);
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  place_caret(h, s);
  notify(h, EN_CHANGE);
}

int sel_low(const EditState& s) { return std::min(s.anchor, s.caret); }
int sel_high(const EditState& s) { return std::max(s.anchor, s.caret); }

// Replaces the selection with `insert`; false (and a beep) when the limit or the width
// forbids it.
bool replace_selection(HWND h, EditState& s, std::string insert) {
  std::string& t = text_of_window(h);
  const LONG style = style_of(h);
  for (char& c : insert) {
    const auto u = static_cast<unsigned char>(c);
    if (style & ES_UPPERCASE) c = static_cast<char>(kernel::ansi_upper(u));
    else if (style & ES_LOWERCASE) c = static_cast<char>(kernel::ansi_lower(u));
  }
  const int low = sel_low(s), high = sel_high(s);
  const int room = s.limit - (static_cast<int>(t.size()) - (high - low));
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(std::max(room, 0));
    notify(h, EN_MAXTEXT);
    if (insert.empty()) {
      MessageBeep(0);
      return false;
    }
  }
  std::string next = t.substr(0, low) + insert + t.substr(high);
  if (!(style & ES_AUTOHSCROLL)) {
    Measure m(h);
    const std::string shown = s.password ? std::string(next.size(), s.password) : next;
    if (m.width(shown) > client_width(h)) {
      MessageBeep(0);
      return false;
    }
  }
  s.undo_text = t;
  s.undo_caret = s.caret;
  s.can_undo = true;
  t = next;
  s.anchor = s.caret = low + static_cast<int>(insert.size());
  return true;
}

int char_at_x(HWND h, EditState& s, int x) {
  const std::string t = shown_text(h, s);
  Measure m(h);
  const int target = x - kMargin;
  int best = s.scroll;
  for (int i = s.scroll; i <= static_cast<int>(t.size()); ++i) {
    const int w = m.width(t.substr(s.scroll, i - s.scroll));
    if (w > target) {
      const int prev = m.width(t.substr(s.scroll, std::max(0, i - 1 - s.scroll)));
      return (target - prev < w - target) ? std::max(i - 1, s.scroll) : i;
    }
    best = i;
  }
  return best;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  EditState& s = states()[h];
  if (s.font) SelectObject(dc, s.font);
  HWND parent = GetParent(h);
  const LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_EDIT))
                               : 0;
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, brush ? static_cast<HBRUSH>(brush) : class_brush(COLOR_WINDOW + 1));
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::string t = shown_text(h, s);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int top = text_top(h, tm.tmHeight);
  SetBkMode(dc, TRANSPARENT);
  const std::string visible = t.substr(std::min<size_t>(s.scroll, t.size()));
  TextOut(dc, kMargin, top, visible.c_str(), static_cast<int>(visible.size()));
  const bool show_sel = GetFocus() == h || (style_of(h) & ES_NOHIDESEL);
  const int low = std::max(sel_low(s), s.scroll), high = sel_high(s);
  if (show_sel && high > low) {
    const int x0 = kMargin + LOWORD(GetTextExtent(dc, visible.c_str(), low - s.scroll));
    const std::string part = t.substr(low, high - low);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOut(dc, x0, top, part.c_str(), static_cast<int>(part.size()));
  }
  EndPaint(h, &ps);
}

void move_caret(HWND h, EditState& s, int to, bool extend) {
  const int n = static_cast<int>(text_of_window(h).size());
  s.caret = std::clamp(to, 0, n);
  if (!extend) s.anchor = s.caret;
  scroll_to_caret(h, s);
  InvalidateRect(h, nullptr, TRUE);
  place_caret(h, s);
}

void key_down(HWND h, EditState& s, WPARAM vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const int n = static_cast<int>(text_of_window(h).size());
  const bool read_only = (style_of(h) & ES_READONLY) != 0;
  switch (vk) {
    case VK_LEFT: move_caret(h, s, shift || s.anchor == s.caret ? s.caret - 1 : sel_low(s), shift); break;
    case VK_RIGHT: move_caret(h, s, shift || s.anchor == s.caret ? s.caret + 1 : sel_high(s), shift); break;
    case VK_HOME: move_caret(h, s, 0, shift); break;
    case VK_END: move_caret(h, s, n, shift); break;
    case VK_DELETE:
      if (read_only) break;
      if (s.anchor == s.caret) {
        if (s.caret >= n) break;
        s.anchor = s.caret + 1;
      }
      if (replace_selection(h, s, "")) changed(h, s);
      break;
    default: break;
  }
}

void char_typed(HWND h, EditState& s, unsigned char c) {
  if (style_of(h) & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if (c == '\b') {
    if (s.anchor == s.caret) {
      if (s.caret == 0) return;
      s.anchor = s.caret - 1;
    }
    if (replace_selection(h, s, "")) changed(h, s);
    return;
  }
  if (c < 0x20) return;  // control characters are commands, not text
  if (replace_selection(h, s, std::string(1, static_cast<char>(c)))) changed(h, s);
}

LRESULT edit_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      EditState s;
      if (style_of(h) & ES_PASSWORD) s.password = '*';
      states()[h] = s;
      return 0;
    }
    case WM_NCDESTROY: states().erase(h); return DefWindowProc(h, message, wparam, lparam);
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
    case WM_GETFONT: return font_message(h, states()[h].font, message, wparam, lparam);
    case WM_SETTEXT: {
      EditState& s = states()[h];
      std::string t = lparam ? reinterpret_cast<const char*>(lparam) : "";
      if (static_cast<int>(t.size()) > s.limit) t.resize(s.limit);
      text_of_window(h) = t;
      s.anchor = s.caret = s.scroll = 0;
      s.can_undo = false;
      changed(h, s);
      s.modified = false;
      return TRUE;
    }
    case WM_SETFOCUS: {
      EditState& s = states()[h];
      Measure m(h);
      CreateCaret(h, 0, 1, m.height());
      place_caret(h, s);
      ShowCaret(h);
      InvalidateRect(h, nullptr, TRUE);
      notify(h, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      DestroyCaret();
      InvalidateRect(h, nullptr, TRUE);
      notify(h, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_KEYDOWN: key_down(h, states()[h], wparam); return 0;
    case WM_CHAR: char_typed(h, states()[h], static_cast<unsigned char>(wparam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      EditState& s = states()[h];
      SetFocus(h);
      const int at = char_at_x(h, s, static_cast<int16_t>(LOWORD(lparam)));
      if (message == WM_LBUTTONDBLCLK) {
        const std::string& t = text_of_window(h);
        int a = at, b = at;
        while (a > 0 && t[a - 1] != ' ') --a;
        while (b < static_cast<int>(t.size()) && t[b] != ' ') ++b;
        s.anchor = a;
        move_caret(h, s, b, true);
        return 0;
      }
      move_caret(h, s, at, GetKeyState(VK_SHIFT) < 0);
      SetCapture(h);
      s.tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE: {
      EditState& s = states()[h];
      if (s.tracking) move_caret(h, s, char_at_x(h, s, static_cast<int16_t>(LOWORD(lparam))), true);
      return 0;
    }
    case WM_LBUTTONUP: {
      EditState& s = states()[h];
      if (s.tracking) ReleaseCapture();
      s.tracking = false;
      return 0;
    }
    case EM_GETSEL: {
      const EditState& s = states()[h];
      return MAKELONG(sel_low(s), sel_high(s));
    }
    case EM_SETSEL: {
      EditState& s = states()[h];
      const int n = static_cast<int>(text_of_window(h).size());
      int start = static_cast<int16_t>(LOWORD(lparam));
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
    case EM_REPLACESEL: {
      EditState& s = states()[h];
      if (replace_selection(h, s, lparam ? reinterpret_cast<const char*>(lparam) : ""))
        changed(h, s);
      return 0;
    }
    case EM_LIMITTEXT: states()[h].limit = wparam ? static_cast<int>(wparam) : 65535; return 0;
    case EM_SETPASSWORDCHAR:
      states()[h].password = static_cast<char>(wparam);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(states()[h].password);
    case EM_GETMODIFY: return states()[h].modified ? TRUE : FALSE;
    case EM_SETMODIFY: states()[h].modified = wparam != 0; return 0;
    case EM_SETREADONLY: {
      const LONG_PTR st = GetWindowLong(h, GWL_STYLE);
      SetWindowLong(h, GWL_STYLE, wparam ? st | ES_READONLY : st & ~static_cast<LONG_PTR>(ES_READONLY));
      return TRUE;
    }
    case EM_CANUNDO: return states()[h].can_undo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: {
      EditState& s = states()[h];
      if (!s.can_undo) return FALSE;
      std::swap(text_of_window(h), s.undo_text);
      std::swap(s.caret, s.undo_caret);
      s.caret = std::min<int>(s.caret, static_cast<int>(text_of_window(h).size()));
      s.anchor = s.caret;
      changed(h, s);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: states()[h].can_undo = false; return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR: return 0;
    case EM_LINELENGTH: return static_cast<LRESULT>(text_of_window(h).size());
    case EM_GETLINE: {
      // The buffer's first word says how many bytes it holds; the line is not terminated.
      auto* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer) return 0;
      const int size = static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8);
      const std::string& t = text_of_window(h);
      const int n = std::min(size, static_cast<int>(t.size()));
      t.copy(buffer, n);
      return n;
    }
    case EM_GETRECT: {
      if (auto* r = reinterpret_cast<RECT*>(lparam)) {
        GetClientRect(h, r);
        InflateRect(r, -kMargin, 0);
      }
      return 0;
    }
    case WM_CLEAR: {
      EditState& s = states()[h];
      if (s.anchor != s.caret && replace_selection(h, s, "")) changed(h, s);
      return 0;
    }
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

}  // namespace

void register_edit_class() {
  register_control_class("EDIT", edit_proc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
}

}  // namespace kordin::controls
