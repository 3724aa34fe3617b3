// Line breaking of the EDIT control.
#include "platform/controls/edit_layout.h"

#include <algorithm>

namespace kordin::controls {
namespace {

int width_of(const CharWidths& widths, char c) { return widths[static_cast<unsigned char>(c)]; }

// Appends the wrapped lines of one paragraph [from, to) whose break ends at `next`.
void wrap_paragraph(std::string_view text, const CharWidths& widths, int wrap_width, int from, int to,
                    int next, std::vector<EditLine>& lines) {
  int start = from;
  while (true) {
    int width = 0, end = start;
    while (end < to && width + width_of(widths, text[end]) <= wrap_width) width += width_of(widths, text[end++]);
    if (end >= to) {
      lines.push_back({start, to, next});
      return;
    }
    // Blanks at the wrap point stay on the line (unseen); a word that never fits is cut.
    int cut = end;
    while (cut < to && text[cut] == ' ') ++cut;
    if (cut == end) {
      int blank = end;
      while (blank > start && text[blank - 1] != ' ') --blank;
      cut = blank > start ? blank : std::max(end, start + 1);
    }
    if (cut >= to) {
      lines.push_back({start, to, next});
      return;
    }
    lines.push_back({start, cut, cut});
    start = cut;
  }
}

}  // namespace

int run_width(const CharWidths& widths, std::string_view text, int from, int to) {
  int w = 0;
  for (int i = std::max(from, 0); i < to && i < static_cast<int>(text.size()); ++i) w += width_of(widths, text[i]);
  return w;
}

std::vector<EditLine> break_lines(std::string_view text, const CharWidths& widths, int wrap_width) {
  std::vector<EditLine> lines;
  const int n = static_cast<int>(text.size());
  int from = 0;
  while (true) {
    int to = from;
    while (to < n && text[to] != '\r' && text[to] != '\n') ++to;
    int next = to;
    if (next < n && text[next] == '\r') ++next;
    if (next < n && text[next] == '\n') ++next;
    if (to == next && to < n) next = to + 1;  // a lone carriage return
    if (wrap_width > 0) wrap_paragraph(text, widths, wrap_width, from, to, next, lines);
    else lines.push_back({from, to, next});
    if (next >= n) {
      if (next > to) lines.push_back({n, n, n});  // the text ends with a break: one empty line more
      break;
    }
    from = next;
  }
  return lines;
}

int line_of(const std::vector<EditLine>& lines, int at) {
  auto it = std::upper_bound(lines.begin(), lines.end(), at,
                             [](int pos, const EditLine& l) { return pos < l.start; });
  int i = static_cast<int>(it - lines.begin()) - 1;
  return std::max(i, 0);
}

int char_at(const CharWidths& widths, std::string_view text, const EditLine& line, int x) {
  int w = 0;
  for (int i = line.start; i < line.end; ++i) {
    const int c = width_of(widths, text[i]);
    if (x < w + (c + 1) / 2) return i;
    w += c;
  }
  // Past the end of a wrapped line the caret stays before the first character moved down.
  return line.end;
}

}  // namespace kordin::controls
