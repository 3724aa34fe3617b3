// The texts of a field edit: what a field shows when the edit starts, which keystrokes and
// entries its type allows, and the stored form an accepted entry becomes.
#pragma once

#include <string>
#include <string_view>

namespace kordin::browse {

// The text the edit starts with for a field of type `type` holding `bytes`: a character
// field without trailing blanks, a date laid out by `date_format`, a logical's letter, a
// number without leading blanks ("0" or "0.00"-style for a blank field of `decimals`).
std::string initial_text(char type, std::string_view bytes, int decimals,
                         std::string_view date_format);

// The first character of `text` outside the type's set: the message number (936, 230, 1454),
// 0 when every character is allowed or the type has no set.
int keystroke_error(char type, std::string_view text);

// An entry checked on accept: the message number (0 when valid) and, for a valid date, the
// text as it is to be stored from (an empty or blank entry becomes the blank pattern).
struct EntryCheck {
  int error = 0;
  std::string text;
};
EntryCheck check_entry(char type, std::string_view text, std::string_view date_format);

// The stored text of a numeric entry in a field `width` wide with `decimals` places: right
// aligned, the separator made ".", further decimals dropped, integer digits that do not fit
// dropped from the left.
std::string stored_number(std::string_view entry, int width, int decimals);

// The stored CCYYMMDD of a displayed date; a blank date gives 8 blanks.
std::string stored_date(std::string_view text, std::string_view date_format);

}  // namespace kordin::browse
