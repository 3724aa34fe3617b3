#include "memo/text_layout.h"


#include "memo/dbt_layout.h"

namespace kordin::memo {

void replace_soft_returns(std::string& text) {
  size_t to = 0;
  for (size_t from = 0; from < text.size(); ++from) {
    if (text[from] == kSoftReturn[0] && from + 1 < text.size() && text[from + 1] == kSoftReturn[1]) {
      text[to++] = ' ';
      ++from;
    } else {
      text[to++] = text[from];
    }
  }
  text.resize(to);
}

namespace {

// Where a line that reached the width breaks: at a line feed or blank just past the width,
// else at the last blank after the line's first character, else just past the width.
size_t width_break(const std::string& text, size_t k, size_t p) {
  if (text[p] == '\n' || text[p] == ' ') return p;
  for (size_t j = p - 1; j > k; --j) {
    if (text[j] == ' ') return j;
  }
  return p;
}

// The end (exclusive) of a line that runs up to and including `at`: a blank there is left out.
size_t line_end(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  return text[at] == ' ' ? at : at + 1;
}

}  // namespace

std::string word_wrap(const std::string& text, int width) {
  if (width <= kNoWrapWidth) return text;
  const size_t n = text.size();
  const auto w = static_cast<size_t>(width);
  std::string wrapped;
  wrapped.reserve(n + 2 * (n / w + 1));
  size_t k = 0;
  while (k < n) {
    size_t i = k;
    while (i < n && text[i] != '\r' && i - k < w) ++i;
    if (i == n) {
      wrapped.append(text, k, n - k);
      break;
    }
    if (text[i] == '\r') {
      // The line keeps its own line end: the break is the character after the return.
      const size_t at = i + 1;
      wrapped.append(text, k, line_end(text, at) - k);
      k = at + 1;
      continue;
    }
    const size_t at = width_break(text, k, i);
    wrapped.append(text, k, line_end(text, at) - k);
    k = at + 1;
    if (k < n) wrapped += "\r\n";
  }
  return wrapped;
}

}  // namespace kordin::memo
