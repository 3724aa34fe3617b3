// The checks a formatted edit control makes of its text when it loses the focus: a number laid
// out to its decimals and width, a date completed to its format. Pure text in, text out.
#pragma once

#include <string>
#include <string_view>

namespace kordin::editors {

// Format types kept in the format table.
enum FormatType : int { kUpperCase = 0, kLetters = 2, kNumber = 3, kDate = 4 };

struct CheckResult {
  int error = 0;     // the error number to report, 0 when the text passed
  std::string text;  // what the control shows afterwards
};

// A number: at most one sign and that first, at most one separator, `decimals` digits after it,
// no longer than `width`. A failed check clears the text.
CheckResult check_number(std::string_view text, int width, int decimals, char separator);

// A date in `format` (MM/DD/YY and the like): a short text with separators is completed to the
// format's places, then must read as a valid date. A failed check shows the format itself.
CheckResult check_date(std::string_view text, std::string_view format);

}  // namespace kordin::editors
