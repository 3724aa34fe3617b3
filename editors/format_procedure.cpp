// KDCTLFORMAT and VBFORMATPROC: an input format on a host's edit control, checked as the user
// types and when the control loses the focus.
#include <algorithm>
#include <string>

#include "editors/format_checks.h"
#include "editors/format_table.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "platform/kernel/charset.h"
#include "platform/vbrun/host_services.h"

namespace kordin::editors {
namespace {

// The decimal separator of the profile's international settings.
char decimal_separator() {
  char buffer[8] = {};
  GetProfileString("intl", "sDecimal", ".", buffer, sizeof buffer);
  // An empty profile entry also ends up as a period, since the default covers just a missing one.
  return buffer[0] ? buffer[0] : '.';
}

bool is_letter_or_allowed(unsigned char c) {
  return c == '\b' || c == ' ' || c == '#' || c == '$' || c == '%' || c == '\'' || IsCharAlpha(static_cast<char>(c));
}

bool is_digit_or_allowed(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '\b' || c == '#' || c == '$' || c == '%' || c == '\'';
}

// What a typed character becomes: itself, upper case, or 0 (after a beep) when refused.
WPARAM filter_char(const FormatBlock& f, WPARAM wparam) {
  const auto c = static_cast<unsigned char>(wparam);
  // These pass for every format type, before its own rules: the keys for moving on, and the sign
  // and period, whose number and place are judged at focus loss.
  if (c == '\t' || c == '\r' || c == 27 || c == '-' || c == '.') return wparam;
  bool pass = true;
  switch (f.type) {
    case kUpperCase: return kernel::ansi_upper(c);
    case kLetters: pass = is_letter_or_allowed(c); break;
    case kNumber:
      // A separator other than the period, such as a comma, is accepted only when the format has
      // decimals.
      pass = is_digit_or_allowed(c) || (f.decimals >= 1 && c == static_cast<unsigned char>(decimal_separator()));
      break;
    case kDate: pass = is_digit_or_allowed(c) || c == '/'; break;
    default: break;
  }
  if (pass) return wparam;
  MessageBeep(0);
  return 0;
}

std::string window_text(HWND h) {
  // The extra character is room for the terminating null that GetWindowText writes; the resize
  // then drops it.
  std::string text(static_cast<size_t>(GetWindowTextLength(h)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The check when the control loses the focus; true when it passed (or has nothing to check).
bool check_on_focus_loss(HWND h, const FormatBlock& f) {
  const std::string text = window_text(h);
  // A blank field always passes, so the user can leave it without entering anything.
  if (text.find_first_not_of(' ') == std::string::npos) return true;
  CheckResult result;
  if (f.type == kNumber) result = check_number(text, f.width, f.decimals, decimal_separator());
  else if (f.type == kDate) result = check_date(text, engine::current_task_settings().date_format);
  else return true;
  // Also done for a failed check, so the control already shows the cleared number or the date
  // format when the error is reported.
  if (result.text != text) SetWindowText(h, result.text.c_str());
  if (!result.error) return true;
  engine::report_error(result.error);
  // Must precede SetFocus, which sends WM_SETFOCUS before it returns; that handler shows the caret
  // only when this control is already marked.
  set_error_control(h);
  SetFocus(h);
  return false;
}

void show_error_caret(HWND h) {
  HDC dc = GetDC(h);
  // The metrics are those of the selected font, so the control's own font goes in first; otherwise
  // the caret would get the default font's height.
  if (HFONT font = static_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) SelectObject(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  ReleaseDC(h, dc);
  CreateCaret(h, 0, 1, tm.tmHeight);
  ShowCaret(h);
}

}  // namespace
}  // namespace kordin::editors

using namespace kordin::editors;

KORDIN_API LRESULT VBFORMATPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  kordin::engine::ExportCall call;
  const FormatEntry* entry = find_format(window);
  if (!entry) return DefWindowProc(window, message, wparam, lparam);
  // A copy, not a reference: WM_NCDESTROY frees the block and still needs the saved procedure
  // afterwards.
  const FormatBlock f = format_of(*entry);
  switch (message) {
    case WM_CHAR:
      // Any typed character ends the error state, even one the filter then refuses.
      set_error_control(0);
      wparam = filter_char(f, wparam);
      break;
    case WM_SETFOCUS:
      if (error_control() == window) show_error_caret(window);
      break;
    case WM_KILLFOCUS:
      // While another control is in error this one is not checked. When A fails and takes the
      // focus back from B, B's own loss of focus would otherwise start a second check, and the two
      // could fight over the focus.
      if (!error_control() || error_control() == window) {
        set_error_control(0);
        if (!check_on_focus_loss(window, f)) return 0;
      }
      break;
    case WM_NCDESTROY: {
      // The window goes: its entry is freed, so the table never fills with dead controls.
      remove_format(window);
      return CallWindowProc(f.saved_procedure, window, message, wparam, lparam);
    }
    default: break;
  }
  return CallWindowProc(f.saved_procedure, window, message, wparam, lparam);
}

// Works on the control that has the focus. Types 1 and 5 just set edit control properties; upper
// case, letters, number and date also get a table entry and the replacement window procedure.
KORDIN_API int16_t KDCTLFORMAT(int16_t width, int16_t type, int16_t decimals) {
  kordin::engine::ExportCall call;
  const HWND control = GetFocus();
  if (!kordin::engine::current_task_settings().string_mode && !kordin::vbrun::window_is_control(control))
    return -1;
  // A control that already has a format keeps it. Replacing the procedure twice would save
  // VBFORMATPROC as its own predecessor and make it call itself without end.
  if (!control || find_format(control)) return -1;
  if (type > 5 || type < 0) {  // limited only
    SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(width), 0);
    return 0;
  }
  switch (type) {
    case 1: SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(width), 0); return -1;
    case 5:
      SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(width), 0);
      SendMessage(control, EM_SETPASSWORDCHAR, '*', 0);
      return -1;
    case kNumber:
      width = std::min<int16_t>(width, 19);
      decimals = std::min<int16_t>(decimals, 17);
      // Leaves room for a digit and the separator: width 5 with 5 decimals gives 3, as in "0.000".
      // Width 1 with 3 decimals gives -1, which the next line raises to 0.
      if (width - 1 < decimals) decimals = static_cast<int16_t>(width - 2);
      decimals = std::max<int16_t>(decimals, 0);
      break;
    case kDate: width = 8; break;
    default: width = std::min<int16_t>(width, 255); break;  // upper case, letters
  }
  SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(width), 0);
  const auto saved = reinterpret_cast<WNDPROC>(GetWindowLong(control, GWL_WNDPROC));
  // The entry must exist before the procedure is switched, because VBFORMATPROC sends messages of
  // an unlisted window to DefWindowProc instead of the edit control's procedure.
  if (!add_format(control, FormatBlock{saved, width, type, decimals})) {
    kordin::engine::report_error(kordin::engine::kErrOutOfMemory);
    return 0;
  }
  SetWindowLong(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(VBFORMATPROC));
  return -1;
}
