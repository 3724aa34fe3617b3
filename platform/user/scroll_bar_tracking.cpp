// A press on a window's scroll bar, followed until the button is let go. An arrow sends
// SB_LINEUP or SB_LINEDOWN, the shaft beside the thumb SB_PAGEUP or SB_PAGEDOWN, again and
// again while the button stays down over that part (after a first pause); a page part stops
// once the thumb reaches the mouse. A scroll bar control tells its parent, with its own
// handle in lParam's high word. The thumb follows the mouse with SB_THUMBTRACK for every
// new position and SB_THUMBPOSITION where it is let go. SB_ENDSCROLL ends every press.
#include <algorithm>

#include "kordin_win_dialogs.h"
#include "platform/display/display.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/scroll_bar_tracking.h"
#include "platform/user/window_scroll_bars.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

constexpr uint32_t kFirstRepeat = 400, kRepeat = 100;  // milliseconds

WPARAM code_of(ScrollPart part) {
  switch (part) {
    case ScrollPart::kLineUp: return SB_LINEUP;
    case ScrollPart::kLineDown: return SB_LINEDOWN;
    case ScrollPart::kPageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

class ScrollPress {
 public:
  ScrollPress(HWND window, int bar) : h_(window), bar_(bar) {}

  void run(POINT screen);

 private:
  bool refresh_layout() {
    Window* w = find_window(h_);
    if (!w) return false;
    const bool control = bar_ == SB_CTL;
    vertical_ = control ? (w->style & SBS_VERT) != 0 : bar_ == SB_VERT;
    layout_ = scroll_layout(control ? RECT{0, 0, w->width(), w->height()} : scroll_bar_rect(*w, bar_),
                            vertical_);
    origin_ = window_origin_on_screen(*w);
    const ScrollBarState& range = w->scroll[bar_];
    if (control && range.minimum == range.maximum) layout_.thumb = 0;  // an empty control
    return !IsRectEmpty(&layout_.bar);
  }
  POINT in_window(POINT s) const { return POINT{s.x - origin_.x, s.y - origin_.y}; }
  int along(POINT s) const { return vertical_ ? s.y - origin_.y : s.x - origin_.x; }
  int thumb_edge() {
    const Window* w = find_window(h_);
    return w ? layout_.thumb_at(w->scroll[bar_], w->scroll[bar_].position) : 0;
  }
  void send(WPARAM code, int position) {
    const bool control = bar_ == SB_CTL;
    SendMessage(control ? GetParent(h_) : h_, vertical_ ? WM_VSCROLL : WM_HSCROLL, code,
                MAKELPARAM(position, control ? h_ : 0));
  }
  void show_pressed(ScrollPart part) {
    ScrollTracking& t = scroll_tracking();
    if (t.pressed == part) return;
    t.pressed = part;
    if (Window* w = find_window(h_)) redraw_scroll_bar(*w, bar_);
  }
  void drag_to(POINT mouse);
  void repeat();

  HWND h_;
  int bar_;
  bool vertical_ = true;
  ScrollLayout layout_;
  POINT origin_{};
  ScrollPart part_ = ScrollPart::kNone;
  int grab_ = 0;          // where on the thumb the mouse holds it
  int tracked_ = 0;       // the position the dragged thumb stands for
  uint32_t due_ = 0;      // when the held part repeats
};

void ScrollPress::drag_to(POINT mouse) {
  Window* w = find_window(h_);
  if (!w || !refresh_layout()) return;
  const int edge = std::clamp(along(mouse) - grab_, layout_.thumb_first,
                              layout_.thumb_first + layout_.thumb_travel);
  ScrollTracking& t = scroll_tracking();
  if (edge != t.thumb_edge) {
    t.thumb_edge = edge;
    redraw_scroll_bar(*w, bar_);
  }
  const int position = layout_.position_at(w->scroll[bar_], edge);
  if (position != tracked_) {
    tracked_ = position;
    send(SB_THUMBTRACK, position);
  }
}

void ScrollPress::repeat() {
  if (!refresh_layout()) return;
  const ScrollPart under = layout_.hit(in_window(mouse_position()), thumb_edge());
  show_pressed(under == part_ ? part_ : ScrollPart::kNone);
  if (under == part_) send(code_of(part_), 0);
  due_ = display::tick_count() + kRepeat;
}

void ScrollPress::run(POINT screen) {
  if (!refresh_layout()) return;
  part_ = layout_.hit(in_window(screen), thumb_edge());
  if (part_ == ScrollPart::kNone) return;
  ScrollTracking& t = scroll_tracking();
  t = ScrollTracking{h_, bar_, ScrollPart::kNone, -1};
  const HWND old_capture = SetCapture(h_);
  if (part_ == ScrollPart::kThumb) {
    grab_ = along(screen) - thumb_edge();
    tracked_ = GetScrollPos(h_, bar_);
    t.thumb_edge = thumb_edge();
  } else {
    show_pressed(part_);
    send(code_of(part_), 0);
    due_ = display::tick_count() + kFirstRepeat;
  }
  for (;;) {
    if (!IsWindow(h_)) break;
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message == WM_LBUTTONUP) {
        if (part_ == ScrollPart::kThumb) drag_to(mouse_position());
        break;
      }
      if (msg.message == WM_MOUSEMOVE) {
        if (part_ == ScrollPart::kThumb) drag_to(mouse_position());
        continue;
      }
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
      DispatchMessage(&msg);
      continue;
    }
    const int wait = part_ == ScrollPart::kThumb
                         ? -1
                         : std::max(0, static_cast<int>(due_ - display::tick_count()));
    if (!wait_for_input(wait)) break;  // nothing can ever arrive: the button counts as let go
    if (part_ != ScrollPart::kThumb && static_cast<int32_t>(display::tick_count() - due_) >= 0)
      repeat();
  }
  if (part_ == ScrollPart::kThumb && IsWindow(h_)) send(SB_THUMBPOSITION, tracked_);
  t = ScrollTracking{};
  if (GetCapture() == h_) ReleaseCapture();
  if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
  if (Window* w = find_window(h_)) redraw_scroll_bar(*w, bar_);
  if (IsWindow(h_)) send(SB_ENDSCROLL, 0);
}

}  // namespace

ScrollTracking& scroll_tracking() {
  static ScrollTracking t;
  return t;
}

void track_scroll_bar(HWND window, int bar, POINT screen) {
  if (scroll_tracking().window || !find_window(window)) return;
  ScrollPress(window, bar).run(screen);
}

}  // namespace kordin::user
