/*
 * Measures menu labels and line height through one shared memory DC with the system font selected,
 * so callers need no device context of their own.
 */
#include "platform/user/menu_metrics.h"
#include "kordin_win_gdi.h"
#include "platform/user/window_table.h"


namespace kordin::user {
namespace {

// A memory context with the system font selected, made once.
HDC measuring_dc() {
  static HDC dc = [] {
    HDC made = CreateCompatibleDC(0);
    SelectObject(made, GetStockObject(SYSTEM_FONT));
    return made;
  }();
  return dc;
}

}  // namespace

int menu_text_width(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    // The character after '&' is kept, whatever it is: "&File" measures as "File", "A&&B" as
    // "A&B", and a '&' at the very end stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  SIZE size{};
  GetTextExtentPoint(measuring_dc(), shown.c_str(), static_cast<int>(shown.size()), &size);
  return size.cx;
}

int menu_font_height() {
  TEXTMETRIC tm{};
  GetTextMetrics(measuring_dc(), &tm);
  return tm.tmHeight;
}

}  // namespace kordin::user
