#include "bulk/whole_records.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/large_io.h"
#include "engine/locks.h"
#include "engine/record_io.h"
#include "platform/kernel/byte_locks.h"
#include "platform/kernel/files.h"

namespace kordin::bulk {

using namespace kordin::engine;

namespace {

// A write held up between the two pages of a record (the writer descheduled) reads the same,
// torn, twice in a row. A writer holds the record locked while it writes, so the locks are
// asked between the two reads: a record written while the first read ran is either still
// locked then, or already whole in the second read (which then differs). A record locked
// counts as whole only when two reads this far apart agree.
constexpr auto kLockedPause = std::chrono::microseconds(500);

// Gathered records this close share one read again; those farther apart are read each alone.
constexpr int32_t kNearGap = 16;

// Reads `records` records from `first` on into `into`: the bytes read, or -1 after an error.
int64_t read_records(WorkArea& area, int32_t first, size_t records, char* into) {
  const auto bytes = static_cast<UINT>(records * static_cast<size_t>(area.record_length));
  const UINT got = kernel::read_at(area.table_file, record_offset(area, first), into, bytes);
  if (got == static_cast<UINT>(HFILE_ERROR)) {
    report_error(kErrFileRead, area.file_name);
    return -1;
  }
  return got;
}

// Whether another program holds a lock on any of `count` records from `first` on.
bool held_by_another(WorkArea& area, int32_t first, size_t count) {
  const LockRange range = record_lock_range(first);
  return kernel::test_region(area.table_file, range.offset, count) == kernel::LockResult::busy;
}

// `bytes` holds record `number` as read last: reads it until two reads in a row agree, apart in
// time when another program held it locked at the first of them (a lock held long, by a user
// editing the record, costs one pause); those bytes left in `bytes`.
bool read_until_alike(WorkArea& area, int32_t number, std::string& bytes, bool locked) {
  std::string next(bytes.size(), '\0');
  for (int read = 1; read < kSettleReads; ++read) {
    const bool apart = locked;  // the read before was of a locked record: this one waits
    if (apart) std::this_thread::sleep_for(kLockedPause);
    locked = held_by_another(area, number, 1);
    const int64_t got = read_records(area, number, 1, next.data());
    if (got < 0) return false;
    if (static_cast<size_t>(got) < bytes.size()) {  // cut meanwhile: no record to read whole
      report_error(kErrFileRead, area.file_name);
      return false;
    }
    if (next == bytes && (apart || !locked)) return true;
    bytes.swap(next);
  }
  report_error(kErrFileLock, area.file_name);
  return false;
}

// Which of `count` records from `first` on another program holds locked (none mostly: one
// question for them all).
std::vector<bool> records_held(WorkArea& area, int32_t first, size_t count) {
  std::vector<bool> held;
  if (!held_by_another(area, first, count)) return held;
  held.resize(count);
  for (size_t i = 0; i < count; ++i) held[i] = held_by_another(area, first + static_cast<int32_t>(i), 1);
  return held;
}

}  // namespace

bool may_be_written_meanwhile(const WorkArea& area) { return area.exclusive == 0; }

int64_t settle_block(WorkArea& area, int32_t first, size_t records, std::string& block, std::string& again) {
  const auto length = static_cast<size_t>(area.record_length);
  const std::vector<bool> held = records_held(area, first, records);
  again.resize(std::max(again.size(), records * length));
  const int64_t got = read_records(area, first, records, again.data());
  if (got < 0) return -1;
  records = std::min(records, static_cast<size_t>(got) / length);
  if (held.empty() && std::memcmp(block.data(), again.data(), records * length) == 0) {
    return static_cast<int64_t>(records);
  }
  std::string record;
  for (size_t i = 0; i < records; ++i) {
    char* first_read = block.data() + i * length;
    const char* second_read = again.data() + i * length;
    const bool locked = !held.empty() && held[i];
    if (!locked && std::memcmp(first_read, second_read, length) == 0) continue;
    record.assign(second_read, length);
    if (!read_until_alike(area, first + static_cast<int32_t>(i), record, locked)) return -1;
    std::memcpy(first_read, record.data(), length);
  }
  return static_cast<int64_t>(records);
}

bool settle_gathered(WorkArea& area, GatheredRecords& gathered, std::string& again) {
  const auto length = static_cast<size_t>(area.record_length);
  const auto per_read = static_cast<int64_t>(std::max<size_t>(1, kFilePiece / length));
  std::vector<size_t> order(gathered.numbers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return gathered.numbers[x] < gathered.numbers[y]; });
  std::string record;
  for (size_t k = 0; k < order.size();) {
    // One read for the records from this one on that lie close together.
    const int32_t first = gathered.numbers[order[k]];
    size_t end = k + 1;
    while (end < order.size() && gathered.numbers[order[end]] - gathered.numbers[order[end - 1]] <= kNearGap &&
           gathered.numbers[order[end]] - first < per_read) {
      ++end;
    }
    const auto count = static_cast<size_t>(gathered.numbers[order[end - 1]] - first + 1);
    const std::vector<bool> held = records_held(area, first, count);
    again.resize(std::max(again.size(), count * length));
    const int64_t got = read_records(area, first, count, again.data());
    if (got < 0) return false;
    for (; k < end; ++k) {
      const auto at = static_cast<size_t>(gathered.numbers[order[k]] - first);
      char* seen = gathered.bytes.data() + order[k] * length;
      if (static_cast<size_t>(got) < (at + 1) * length) {  // cut meanwhile: no record to read whole
        report_error(kErrFileRead, area.file_name);
        return false;
      }
      const bool locked = !held.empty() && held[at];
      if (!locked && std::memcmp(seen, again.data() + at * length, length) == 0) continue;
      record.assign(again.data() + at * length, length);
      if (!read_until_alike(area, first + static_cast<int32_t>(at), record, locked)) return false;
      std::memcpy(seen, record.data(), length);
    }
  }
  return true;
}

}  // namespace kordin::bulk
