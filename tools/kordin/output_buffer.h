// Standard output through one buffer: text gathered and written in pieces of a megabyte.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace kordin_tool {

class OutputBuffer {
 public:
  OutputBuffer() : data_(new char[kPiece * 2]), capacity_(kPiece * 2) {}
  ~OutputBuffer() { flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  [[gnu::always_inline]] void put(std::string_view text) {
    if (used_ + text.size() > capacity_) grow(text.size());
    char* to = data_.get() + used_;
    if (text.size() <= kShort) {
      for (const char c : text) *to++ = c;  // cheaper than a call for a few bytes
    } else {
      std::memcpy(to, text.data(), text.size());
    }
    used_ += text.size();
  }
  [[gnu::always_inline]] void put(char c) {
    if (used_ == capacity_) grow(1);
    data_[used_++] = c;
  }
  void put_blanks(size_t count) {
    if (used_ + count > capacity_) grow(count);
    std::memset(data_.get() + used_, ' ', count);
    used_ += count;
  }
  size_t size() const { return used_; }
  char at(size_t i) const { return data_[i]; }
  // Drops what was put after the first `size` bytes.
  void cut_to(size_t size) { used_ = size < used_ ? size : used_; }

  // Writes the text when a piece is full (between rows).
  void row_done() {
    if (used_ >= kPiece) flush();
  }
  void flush() {
    if (used_ > 0) std::fwrite(data_.get(), 1, used_, stdout);
    used_ = 0;
    std::fflush(stdout);
  }

 private:
  static constexpr size_t kPiece = 1 << 20;
  static constexpr size_t kShort = 16;
  void grow(size_t more) {
    const size_t capacity = (used_ + more) * 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), data_.get(), used_);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  std::unique_ptr<char[]> data_;
  size_t capacity_;
  size_t used_ = 0;
};

}  // namespace kordin_tool
