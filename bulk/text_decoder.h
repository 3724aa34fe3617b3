// Table text as UTF-8: each byte of a single-byte code page by a table made once, UTF-8 kept
// as it is (a byte that belongs to no sequence becomes U+FFFD), and for a table that names no
// code page, text that is valid UTF-8 kept and anything else read as Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kordin::bulk {

constexpr int kUtf8CodePage = 65001;
constexpr int kNoCodePage = 0;

class TextDecoder {
 public:
  // False when the platform does not know the code page (kNoCodePage and kUtf8CodePage are
  // always known).
  bool choose(int code_page);

  // Appends the UTF-8 form of `bytes`.
  void append(std::string_view bytes, std::string& out) const;

 private:
  enum class Mode { kUtf8OrWindows1252, kUtf8, kSingleByte };
  void append_single_byte(std::string_view bytes, std::string& out) const;
  void fill_table(int code_page);

  Mode mode_ = Mode::kUtf8OrWindows1252;
  std::array<std::array<char, 3>, 128> upper_{};  // bytes 0x80..0xFF as UTF-8
  std::array<uint8_t, 128> upper_length_{};
};

// The length of the UTF-8 sequence at `at`, 0 when the bytes there are no valid sequence.
size_t utf8_sequence(std::string_view text, size_t at);

}  // namespace kordin::bulk
