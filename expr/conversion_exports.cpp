// The conversion exports that need no table.
#include "engine/export_arguments.h"
#include "expr/conversion_exports.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/string_result.h"
#include "base/dates.h"
#include "base/number_format.h"
#include "platform/kernel/tasks.h"

namespace kordin::expr {
namespace {

// The formatted date must fit the 130-byte date buffer with its terminator.
constexpr size_t kMaxDateFormat = 129;
// KDCHRTOINT reads at most this many characters.
constexpr int kMaxIntegerText = 127;

// The length of a C string, reading no further than `limit` bytes.
size_t bounded_length(const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtol's reading of a decimal integer, saturating at the 32-bit limits as strtol saturates
// at its own.
int32_t read_integer(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) {
      value = limit;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace
}  // namespace kordin::expr

namespace expr = kordin::expr;

KORDIN_API KDSTR VBFORMATDATE(const char* date8, const char* format) {
  kordin::kernel::LibraryCall call;
  char date[8];
  std::memset(date, ' ', sizeof date);
  if (date8 != nullptr) std::memcpy(date, date8, expr::bounded_length(date8, sizeof date));
  std::string_view pattern =
      format != nullptr
          ? std::string_view(format, expr::bounded_length(format, expr::kMaxDateFormat))
          : "";
  std::string text = kordin::base::format_date(date, pattern);
  return kordin::engine::return_pointer(text);
}

KORDIN_API int32_t KDCHRTOINT(const char* text, int16_t length) {
  kordin::kernel::LibraryCall call;
  if (!kordin::engine::arguments_given(text) || length <= 0) return 0;
  size_t count = expr::bounded_length(
      text, static_cast<size_t>(length < expr::kMaxIntegerText ? length : expr::kMaxIntegerText));
  return expr::read_integer(std::string(text, count));
}

KORDIN_API KDSTR KDLONGTOCHR(int32_t value, char* buffer, int16_t count) {
  kordin::kernel::LibraryCall call;
  if (!kordin::engine::arguments_given(buffer)) return 0;  // the buffer it was given
  kordin::base::digits(value, buffer, count);
  return reinterpret_cast<KDSTR>(buffer);
}

KORDIN_API void KDBTRIM(char* buffer, int16_t count) {
  kordin::kernel::LibraryCall call;
  if (!kordin::engine::arguments_given(buffer) || count <= 0) return;
  size_t size = static_cast<size_t>(count);
  size_t end = expr::bounded_length(buffer, size);
  if (end == size) buffer[--end] = '\0';
  while (end > 0 && (buffer[end - 1] == ' ' || buffer[end - 1] == '\0')) buffer[--end] = '\0';
}
