// What a device context drew, kept per window so tests can read text runs and figures
// besides the pixels. Coordinates are the context's logical (client) coordinates.
#pragma once

#include <string>
#include <vector>

#include "kordin_win_common.h"

namespace kordin::gdi {

enum class DrawKind { kText, kLine, kRectangle, kFill, kFrame, kInvert, kIcon, kBlit, kPixel };

struct DrawRecord {
  DrawKind kind;
  RECT rect;         // the figure's bounds (a line: from left,top to right,bottom)
  std::string text;  // text runs: the ANSI text drawn
  COLORREF colour;   // text colour, pen colour or brush colour
};

class DrawLog {
 public:
  void add(DrawRecord record) {
    if (records_.size() >= kLimit) records_.erase(records_.begin(), records_.begin() + kLimit / 2);
    records_.push_back(std::move(record));
  }
  const std::vector<DrawRecord>& records() const { return records_; }
  void clear() { records_.clear(); }

  // The text runs in drawing order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& r : records_)
      if (r.kind == DrawKind::kText) out.push_back(r.text);
    return out;
  }

 private:
  static constexpr size_t kLimit = 8192;  // a long-lived window keeps only its recent drawing
  std::vector<DrawRecord> records_;
};

}  // namespace kordin::gdi
