// The number-text functions: STR and STRZERO.
#include <string>

#include "base/number_format.h"
#include "expr/evaluation.h"

namespace kordin::expr {
namespace {

// The text is built in a string of its own because a[0], which holds the number, is also where the
// result goes.
std::string formatted(ValueSlot* a) {
  return base::format_number(number_of(a[0]), count_argument(a[1]), count_argument(a[2]));
}

void str(Evaluation& e, ValueSlot* a) { set_text(e, a[0], formatted(a)); }

void strzero(Evaluation& e, ValueSlot* a) {
  std::string text = formatted(a);
  // Stops at the first non-blank: 7 in width 3 without decimals goes from "  7" to "007".
  for (char& c : text) {
    if (c != ' ') break;
    c = '0';
  }
  set_text(e, a[0], text);
}

}  // namespace

void add_number_handlers(HandlerTable& t) {
  entry(t, Handler::kStr) = str;
  entry(t, Handler::kStrzero) = strzero;
}

}  // namespace kordin::expr
