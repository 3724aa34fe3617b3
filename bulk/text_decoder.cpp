#include "bulk/text_decoder.h"

#include "platform/kernel/code_pages.h"

namespace kordin::bulk {

namespace {

constexpr int kWindows1252 = 1252;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8_sequence(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

size_t utf8_sequence(std::string_view text, size_t at) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  const size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

void TextDecoder::fill_table(int code_page) {
  const kernel::UpperHalf& table = *kernel::code_page_table(code_page);
  for (size_t i = 0; i < upper_.size(); ++i) {
    std::string utf8;
    kernel::append_utf8(utf8, table[i]);
    upper_length_[i] = static_cast<uint8_t>(utf8.size());
    for (size_t k = 0; k < utf8.size() && k < upper_[i].size(); ++k) upper_[i][k] = utf8[k];
  }
}

bool TextDecoder::choose(int code_page) {
  if (code_page == kUtf8CodePage) {
    mode_ = Mode::kUtf8;
    return true;
  }
  const int table = code_page == kNoCodePage ? kWindows1252 : code_page;
  if (kernel::code_page_table(table) == nullptr) return false;
  fill_table(table);
  mode_ = code_page == kNoCodePage ? Mode::kUtf8OrWindows1252 : Mode::kSingleByte;
  return true;
}

void TextDecoder::append_single_byte(std::string_view bytes, std::string& out) const {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out.append(upper_[byte - 0x80].data(), upper_length_[byte - 0x80]);
    }
  }
}

void TextDecoder::append(std::string_view bytes, std::string& out) const {
  if (ascii(bytes)) {
    out.append(bytes);
    return;
  }
  switch (mode_) {
    case Mode::kSingleByte:
      append_single_byte(bytes, out);
      return;
    case Mode::kUtf8OrWindows1252:
      if (valid_utf8(bytes)) {
        out.append(bytes);
      } else {
        append_single_byte(bytes, out);
      }
      return;
    case Mode::kUtf8:
      for (size_t i = 0; i < bytes.size();) {
        const size_t length = utf8_sequence(bytes, i);
        if (length == 0) {
          out += kReplacement;
          ++i;
        } else {
          out.append(bytes.substr(i, length));
          i += length;
        }
      }
      return;
  }
}

}  // namespace kordin::bulk
