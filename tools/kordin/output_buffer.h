// Standard output through one buffer: text gathered and written in pieces of a megabyte.
#pragma once

#include <cstdio>
#include <string>

namespace kordin_tool {

class OutputBuffer {
 public:
  OutputBuffer() { text_.reserve(kPiece + kPiece / 4); }
  ~OutputBuffer() { flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The text to append to.
  std::string& text() { return text_; }
  // Writes the text when a piece is full (between rows).
  void row_done() {
    if (text_.size() >= kPiece) flush();
  }
  void flush() {
    if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), stdout);
    text_.clear();
    std::fflush(stdout);
  }

 private:
  static constexpr size_t kPiece = 1 << 20;
  std::string text_;
};

}  // namespace kordin_tool
