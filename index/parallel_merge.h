// Sorting on several threads: contiguous parts sorted each on its own thread, then merged in
// rounds, pairs of neighbouring parts at a time, every merge cut into pieces that threads
// write independently. The order must be total (no two items equal), so the result is the one
// a sort on one thread gives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "index/build_threads.h"

namespace kordin::index {

// Of the first `taken` items of merging a[0, na) and b[0, nb), how many come from a.
template <typename T, typename Before>
size_t items_from_first(const T* a, size_t na, const T* b, size_t nb, size_t taken,
                        const Before& before) {
  size_t low = taken > nb ? taken - nb : 0;
  size_t high = std::min(taken, na);
  while (low < high) {
    const size_t i = low + (high - low) / 2;
    if (before(a[i], b[taken - i - 1])) {
      low = i + 1;
    } else {
      high = i;
    }
  }
  return low;
}

// One piece of a merge: output positions [from, to) of the pair starting at `start`.
struct MergePiece {
  size_t start, middle, end;  // the pair: [start, middle) and [middle, end)
  size_t from, to;            // offsets into the pair's output
};

// Merges the sorted parts of items[0, bounds.back()), part i at [bounds[i], bounds[i + 1]), on
// `threads` threads; `spare` holds as many items. Returns where the merged items are: `items`
// or `spare`.
template <typename T, typename Before>
T* merge_parts(T* items, T* spare, std::vector<size_t> bounds, int threads, const Before& before) {
  T* from = items;
  T* to = spare;
  while (bounds.size() > 2) {
    std::vector<MergePiece> pieces;
    std::vector<size_t> merged{0};
    const size_t pairs = (bounds.size() - 1) / 2;
    const size_t cuts =
        std::max<size_t>(1, static_cast<size_t>(threads) / std::max<size_t>(pairs, 1));
    for (size_t p = 0; p + 1 < bounds.size(); p += 2) {
      const size_t start = bounds[p];
      const size_t middle = bounds[p + 1];
      const size_t end = p + 2 < bounds.size() ? bounds[p + 2] : middle;
      for (size_t c = 0; c < cuts; ++c) {
        const size_t length = end - start;
        pieces.push_back({start, middle, end, length * c / cuts, length * (c + 1) / cuts});
      }
      merged.push_back(end);
    }
    run_on_threads(static_cast<int>(pieces.size()), [&](int index) {
      const MergePiece& piece = pieces[static_cast<size_t>(index)];
      const T* a = from + piece.start;
      const T* b = from + piece.middle;
      const size_t na = piece.middle - piece.start;
      const size_t nb = piece.end - piece.middle;
      const size_t i0 = items_from_first(a, na, b, nb, piece.from, before);
      const size_t i1 = items_from_first(a, na, b, nb, piece.to, before);
      std::merge(a + i0, a + i1, b + (piece.from - i0), b + (piece.to - i1),
                 to + piece.start + piece.from, before);
    });
    bounds = std::move(merged);
    std::swap(from, to);
  }
  return from;
}

// Sorts items[0, count) on `threads` threads; `spare` holds count items of scratch space.
// `sort_part(first, n)` sorts one part in place. Returns where the sorted items are: `items`
// or `spare`.
template <typename T, typename Before, typename SortPart>
T* parallel_sort(T* items, T* spare, size_t count, int threads, const Before& before,
                 const SortPart& sort_part) {
  std::vector<size_t> bounds;
  const auto parts = static_cast<size_t>(threads);
  for (size_t part = 0; part <= parts; ++part) bounds.push_back(count * part / parts);
  run_on_threads(threads, [&](int part) {
    sort_part(items + bounds[static_cast<size_t>(part)],
              bounds[static_cast<size_t>(part) + 1] - bounds[static_cast<size_t>(part)]);
  });
  return merge_parts(items, spare, std::move(bounds), threads, before);
}

}  // namespace kordin::index
