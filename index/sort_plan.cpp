/*
 * Chooses the number of runs for a sort and lays out its memory. plan_runs starts with a single
 * run and raises the count until a layout is within the limit and its block can be allocated. That
 * one block is then cut into record pointers, records, spill buffer and run cursors, so free_plan
 * releases them together.
 */
#include "index/sort_plan.h"

#include <cstring>

#include "engine/memory_block.h"

namespace kordin::index {

namespace {

// Enough for a million records of a 338-byte key in one run, with room to spare.
constexpr size_t kDefaultSortMemory = size_t{512} << 20;
constexpr uint32_t kSpillBufferSize = 8192;
constexpr size_t kAlignment = 16;
constexpr uint8_t kSentinelByte = 255;

size_t g_limit = kDefaultSortMemory;

// Rounds up to a multiple of 16, so each part of the block starts at an aligned distance from its
// base: 2020 becomes 2032, and 2032 stays.
size_t aligned(size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

struct Layout {
  size_t slots, data, spill, cursors;
  size_t total() const { return slots + data + spill + cursors; }
};

Layout layout_for(uint32_t run_size, int runs, const SortShape& shape) {
  const size_t entries = size_t{run_size} + 1;
  return Layout{aligned(entries * sizeof(uint8_t*)),
                aligned(entries * static_cast<size_t>(shape.record_size)),
                runs > 1 ? kSpillBufferSize : 0,
                aligned(static_cast<size_t>(runs) * sizeof(RunCursor))};
}

void lay_out(SortPlan& plan, const Layout& layout, uint8_t* base, const SortShape& shape) {
  plan.block = base;
  plan.slots = reinterpret_cast<uint8_t**>(base);
  plan.data = base + layout.slots;
  plan.data_bytes = layout.data;
  // A single run is never written to the file, so it gets no spill buffer.
  plan.spill = layout.spill ? plan.data + layout.data : nullptr;
  plan.spill_size = static_cast<uint32_t>(layout.spill);
  plan.cursors = reinterpret_cast<RunCursor*>(plan.data + layout.data + layout.spill);
  // The sentinel record closes the data area; its slot follows the run's.
  uint8_t* sentinel = plan.data + size_t{plan.run_size} * static_cast<size_t>(shape.record_size);
  std::memset(sentinel, kSentinelByte, static_cast<size_t>(shape.record_size));
  plan.slots[plan.run_size] = sentinel;
}

}  // namespace

void set_sort_memory_limit(size_t bytes) { g_limit = bytes ? bytes : kDefaultSortMemory; }

size_t sort_memory_limit() { return g_limit; }

int plan_runs(uint32_t records, const SortShape& shape, SortPlan& plan) {
  for (int runs = 1; runs <= kMaxRuns; ++runs) {
    // Rounding up leaves room for every record: 10 records in 3 runs give (10 + 2) / 3 = 4 each.
    // The 64-bit sum cannot wrap for record counts near the 32-bit limit.
    const uint32_t run_size = static_cast<uint32_t>((uint64_t{records} + runs - 1) / runs);
    const Layout layout = layout_for(run_size, runs, shape);
    if (layout.total() > g_limit || layout.total() > UINT32_MAX) continue;
    auto* base = static_cast<uint8_t*>(engine::allocate_block(static_cast<uint32_t>(layout.total())));
    // A refused allocation is followed by a try with more runs; the plan stays untouched until a
    // block is in hand.
    if (base == nullptr) continue;
    plan.records = records;
    plan.run_size = run_size;
    plan.runs = runs;
    lay_out(plan, layout, base, shape);
    return 0;
  }
  return -1;
}

void free_plan(SortPlan& plan) {
  engine::free_block(plan.block);
  plan = SortPlan{};
}

}  // namespace kordin::index
