#include "session.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kordin_tool {

namespace {
constexpr size_t kDescriptorBytes = 18;
constexpr int kErrorTextBytes = 96;
}  // namespace

void start_session() {
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
}

bool print_engine_error() {
  char text[kErrorTextBytes] = {};
  if (!KDERRSTRING(text)) return false;
  std::fprintf(stderr, "kordin: %s\n", text);
  return true;
}

std::string text_of(KDSTR result) {
  const char* text = reinterpret_cast<const char*>(result);
  return text ? std::string(text) : std::string();
}

std::vector<Field> current_fields() {
  std::vector<Field> fields;
  const auto* table = static_cast<const unsigned char*>(VBFLDPTR());
  if (!table) return fields;
  const int count = KDFIELDCOUNT();
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = table + kDescriptorBytes * static_cast<size_t>(i);
    auto word = [entry](int at) { return entry[at] | (entry[at + 1] << 8); };
    Field field;
    field.name.assign(reinterpret_cast<const char*>(entry), strnlen(reinterpret_cast<const char*>(entry), 11));
    field.type = static_cast<char>(entry[11]);
    field.length = word(12);
    field.decimals = word(14);
    field.offset = word(16);
    fields.push_back(field);
  }
  return fields;
}

int32_t record_number_argument(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return (end != text.c_str() && *end == '\0' && value > 0 && value <= INT32_MAX)
             ? static_cast<int32_t>(value)
             : 0;
}

int16_t open_read_only(const std::string& file) {
  const int16_t area = KDUSEDBFRO(file.c_str());
  if (!area && !print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", file.c_str());
  return area;
}

}  // namespace kordin_tool
