// Dialog templates from the library's resource scripts, their texts turned to ANSI.
#include "kordin_win_common.h"
#include "platform/kernel/charset.h"
#include "platform/user/dialog_template.h"
#include "platform/user/resources.h"

namespace kordin::user {

// Finds a dialog in the resource scripts by number or name and copies it into the template that
// dialog creation takes. Caption and control texts are converted from UTF-8 to ANSI, while class
// and font names are copied as they are.
bool find_dialog_template(HINSTANCE, LPCSTR name, DialogTemplate& out) {
  if (!name) return false;
  // A numbered resource carries its number in the pointer itself, so it must be recognised before
  // anything reads it as a string.
  const rc::DialogTemplate* d =
      IS_INTRESOURCE(name)
          ? user::find_dialog(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)))
          : user::find_dialog(std::string_view(name));
  if (!d) return false;
  // Clears items left from an earlier use, since the controls are appended.
  out = DialogTemplate{};
  out.style = d->style;
  out.x = d->x;
  out.y = d->y;
  out.cx = d->cx;
  out.cy = d->cy;
  out.caption = kernel::utf8_to_ansi(d->caption);
  out.class_name = d->class_name;
  out.point_size = d->font_size;
  out.face = d->font_name;
  for (const auto& c : d->controls) {
    DialogItem item;
    item.class_name = c.class_name;
    item.text = kernel::utf8_to_ansi(c.text);
    item.id = static_cast<int>(c.id);
    item.x = c.x;
    item.y = c.y;
    item.cx = c.cx;
    item.cy = c.cy;
    item.style = c.style;
    item.ex_style = c.ex_style;
    out.items.push_back(item);
  }
  return true;
}

}  // namespace kordin::user
