// KDXWINDOWTEXT: how the windows of a work area show its text (kordin_window_text.h).
#include <string>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "engine/selection.h"
#include "kordin_win_kernel.h"
#include "kordin_window_text.h"

namespace {

constexpr int32_t kUtf8 = 65001;

// A code page the windows can read text in: a conversion of one byte tells.
bool known_code_page(int32_t code_page) {
  if (code_page == 0 || code_page == kUtf8) return true;
  if (code_page < 0) return false;
  const char byte = 'A';
  char out[4];
  return CodePageToUtf8(static_cast<UINT>(code_page), &byte, 1, out, sizeof out) == 1;
}

}  // namespace

KORDIN_API int16_t KDXWINDOWTEXT(int32_t code_page, int16_t flags) {
  kordin::engine::ExportCall call;
  kordin::engine::WorkArea* area = kordin::engine::require_current_area(false);
  if (area == nullptr) return 0;
  if (!known_code_page(code_page)) {
    kordin::engine::report_error(kordin::engine::kErrInvalidNumber, "code page " + std::to_string(code_page));
    return 0;
  }
  area->window_code_page = code_page;
  area->window_text_flags = static_cast<int16_t>(flags & (KDX_MEMO_TEXT | KDX_FULL_YEARS));
  return -1;
}
