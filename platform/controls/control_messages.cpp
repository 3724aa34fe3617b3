/*
 * Gives the control classes shared answers to the font and text messages and one way to register a
 * window class; the font handle stays in the caller's state.
 */
#include "platform/controls/control_messages.h"

#include "platform/user/control_support.h"

namespace kordin::controls {

LRESULT font_message(HWND window, HFONT& font, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_GETFONT) return font;
  font = static_cast<HFONT>(wparam);
  if (lparam) InvalidateRect(window, nullptr, TRUE);
  return 0;
}

LRESULT set_text_and_repaint(HWND window, WPARAM wparam, LPARAM lparam) {
  // The text is stored before the repaint is requested, so painting finds the new one.
  const LRESULT result = DefWindowProc(window, WM_SETTEXT, wparam, lparam);
  InvalidateRect(window, nullptr, TRUE);
  return result;
}

void register_control_class(const char* name, WNDPROC procedure, UINT style, LPCSTR cursor) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hCursor = LoadCursor(0, cursor);
  wc.lpszClassName = name;
  user::register_class(wc, true);
}

}  // namespace kordin::controls
