#include "index/build_index.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/fields.h"
#include "engine/record_io.h"
#include "engine/sequential_file.h"
#include "engine/task_settings.h"
#include "expr/compiled_block.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"
#include "expr/index_key.h"
#include "index/build_progress.h"
#include "index/build_tree.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "index/key_insert.h"
#include "index/key_order.h"
#include "index/page_cache.h"
#include "index/page_io.h"
#include "index/sort_keys.h"
#include "kordin_win_kernel.h"

namespace kordin::index {

namespace {

constexpr uint32_t kLargeBuffer = 63488;
constexpr uint32_t kSmallBuffer = 8192;
constexpr int kComputedNumberLength = expr::kNumericKeyLength;
constexpr int kComputedNumberDecimals = 2;
constexpr int kDateKeyLength = 8;
constexpr int kSeekFromStart = 0;

// Returns -1 every time, so a step can report and leave in one statement.
int fail(int number, const IndexDescriptor& entry) {
  engine::report_error(number, entry.file_name);
  return -1;
}

// State handed to run_build through an untyped context pointer. It lives on build_index's stack,
// so the run must be over before build_index returns.
struct BuildJob {
  int descriptor = -1;
  int area = -1;
  uint32_t records = 0;
  bool convert = false;  // keys made from ANSI text, stored in OEM
  uint8_t* io = nullptr;
  uint32_t io_size = 0;
  KeySorter sorter;
};

// The I/O buffer from the bulk pool, as large as it gives; the pool is returned as it was.
class PoolBuffer {
 public:
  PoolBuffer() : saved_(engine::engine().pool.save_state()) {
    // Tries 63488 bytes, then 8192. If the pool refuses both, bytes() stays null and size() stays
    // 0.
    for (uint32_t size : {kLargeBuffer, kSmallBuffer}) {
      bytes_ = static_cast<uint8_t*>(engine::engine().pool.take(size, 1));
      if (bytes_ != nullptr) {
        size_ = size;
        return;
      }
    }
  }
  ~PoolBuffer() { engine::engine().pool.restore_state(saved_); }
  PoolBuffer(const PoolBuffer&) = delete;
  PoolBuffer& operator=(const PoolBuffer&) = delete;
  uint8_t* bytes() const { return bytes_; }
  uint32_t size() const { return size_; }

 private:
  engine::PoolState saved_;
  uint8_t* bytes_ = nullptr;
  uint32_t size_ = 0;
};

void free_expressions(IndexDescriptor& entry) {
  expr::free_expression(static_cast<uint8_t*>(entry.key));
  expr::free_expression(static_cast<uint8_t*>(entry.condition));
  // Cleared because the compile that follows can fail, and the descriptor must not be left
  // pointing at freed blocks.
  entry.key = nullptr;
  entry.condition = nullptr;
}

// The width and decimals of the numeric field a key expression names on its own.
bool numeric_field_key(int area, std::string_view text, int& width, int& decimals) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only a bare name can be a field: AMOUNT goes on to the lookup, AMOUNT+1 stops here. On a false
  // return width and decimals are untouched, so the caller's defaults stand.
  if (text.empty() || text.find_first_of(" +-*/()$<>=!.#\"'") != std::string_view::npos) {
    return false;
  }
  const engine::FieldDescriptor* field = engine::field_descriptor(engine::find_field_in(area, text, false));
  if (field == nullptr || field->type != 'N') return false;
  width = field->length;
  decimals = field->decimals;
  return true;
}

// Step 2 of a build: the header from the key's value on a blank record.
int size_header(int descriptor, engine::WorkArea& area, int area_index) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  const std::string key_text(header_key_text(entry.header));
  const std::string condition(header_has_condition(entry.header)
                                  ? std::string(header_condition_text(entry.header))
                                  : std::string());
  const std::string saved(area.record, static_cast<size_t>(area.record_length));
  engine::blank_buffer(area);
  const char* value = expr::evaluate_normalized(static_cast<const uint8_t*>(entry.key));
  const char type = expr::expression_state().result_type;
  const int length = expr::expression_state().result_length;
  std::memcpy(area.record, saved.data(), saved.size());
  if (value == nullptr) return -1;
  int key_length = length;
  int decimals = 0;
  char key_type = 'C';
  if (type == 'N' || type == 'n') {
    key_type = 'N';
    key_length = kComputedNumberLength;
    decimals = kComputedNumberDecimals;
    numeric_field_key(area_index, key_expression_text(descriptor), key_length, decimals);
  } else if (type == 'D' || type == 'd') {
    key_type = 'D';
    key_length = kDateKeyLength;
  } else if (type != 'C') {
    return fail(engine::kErrKeyNotString, entry);
  }
  if (key_length < 1 || key_length > kMaxKeyLength) return fail(engine::kErrKeyTooLong, entry);
  uint8_t old_header[kHeaderCopySize];
  std::memcpy(old_header, entry.header, sizeof old_header);
  if (!size_new_header(entry.header, key_length, decimals, entry.known_version, key_text,
                       condition, entry.unique != 0)) {
    return fail(engine::kErrNotNtx, entry);
  }
  keep_header_marks(entry.header, old_header);
  entry.geometry = header_geometry(entry.header);
  entry.key_type = key_type;
  return 0;
}

// Looks at the key's text, not its compiled form, and ignores case, so upper(name) counts. A task
// already working in ANSI needs no conversion.
bool wants_ansi_keys(const IndexDescriptor& entry) {
  if (engine::quiet_task_settings().ansi != 0) return false;
  std::string text(header_key_text(entry.header));
  // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
  // behaviour is undefined.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text.find("UPPER(") != std::string::npos || text.find("SOUNDEX(") != std::string::npos;
}

// 1 when the condition holds for the record buffer, 0 when not, -1 after an error.
int condition_holds(const IndexDescriptor& entry) {
  const char* result = expr::evaluate_normalized(static_cast<const uint8_t*>(entry.condition));
  if (result == nullptr) return -1;
  // A result that is not logical counts as false: the record is left out and the build goes on.
  if (expr::expression_state().result_type != expr::kTypeLogical) return 0;
  int16_t value;
  // Copied bytewise because the result is a char pointer with no promise of int16_t alignment.
  std::memcpy(&value, result, sizeof value);
  return value != 0 ? 1 : 0;
}

// Step 7: every record's key into the sort, deleted records included.
int collect_keys(BuildJob& job, Progress& progress) {
  engine::WorkArea& area = *engine::work_area_at(job.area);
  const auto length = static_cast<int32_t>(area.record_length);
  engine::SequentialFile reader;
  if (reader.start_reading(area.table_file, job.io, job.io_size, engine::header_length(area)) != 0) {
    return -1;
  }
  char key[kMaxKeyLength];
  // A key that is one character field as it stands needs no evaluation: its bytes are copied.
  int field_offset = 0;
  int field_length = 0;
  const auto* key_block = static_cast<const uint8_t*>(descriptor_at(job.descriptor)->key);
  const bool plain =
      !job.convert && expr::plain_field_key(key_block, job.area, field_offset, field_length);
  for (uint32_t record = 1; record <= job.records; ++record) {
    const int32_t got = reader.read(area.record, length);
    if (got < 0) return -1;
    if (got != length) return engine::report_error(engine::kErrFileRead, area.file_name), -1;
    if (job.convert) OemToAnsiBuff(area.record, area.record, static_cast<UINT>(length));
    const IndexDescriptor& entry = *descriptor_at(job.descriptor);
    if (entry.condition != nullptr) {
      const int holds = condition_holds(entry);
      if (holds < 0) return -1;
      if (holds == 0) continue;
    }
    if (plain) {
      const auto size = static_cast<size_t>(field_length);
      if (job.sorter.add(area.record + field_offset, size, record) != 0) return -1;
      progress.update(record, job.records);
      continue;
    }
    const char* value = expr::evaluate_for_key(static_cast<const uint8_t*>(entry.key));
    if (value == nullptr) return -1;
    const size_t size = std::min<size_t>(
        static_cast<size_t>(std::max(expr::expression_state().result_length, 0)), sizeof key);
    std::memcpy(key, value, size);
    if (job.convert) AnsiToOemBuff(key, key, static_cast<UINT>(size));
    if (job.sorter.add(key, size, record) != 0) return -1;
    progress.update(record, job.records);
  }
  return 0;
}

// Cut the file at `end`: DOS ends a file where zero bytes are written.
int truncate_at(IndexDescriptor& entry, uint32_t end) {
  if (_llseek(entry.file, static_cast<LONG>(end), kSeekFromStart) != static_cast<LONG>(end) ||
      _lwrite(entry.file, nullptr, 0) != 0) {
    return fail(engine::kErrFileWrite, entry);
  }
  return 0;
}

// A header no reader accepts, until the tree behind it is whole.
int clear_header(IndexDescriptor& entry) {
  const uint8_t zeros[kPageSize] = {};
  if (_llseek(entry.file, 0, kSeekFromStart) != 0 || _lwrite(entry.file, zeros, kPageSize) != kPageSize) {
    return fail(engine::kErrFileWrite, entry);
  }
  return 0;
}

// Step 9: the tree from the sorted keys, the header, the cut, then the item left pending.
int write_tree(BuildJob& job) {
  IndexDescriptor& entry = *descriptor_at(job.descriptor);
  if (clear_header(entry) != 0) return -1;
  TreeWriter tree;
  if (tree.start(entry.file, entry.geometry, job.records, job.io, job.io_size) != 0) return -1;
  const SortShape& shape = job.sorter.shape();
  const uint8_t* record = nullptr;
  int more;
  // 1 means another key, 0 the end and a negative value an error, so `more` is checked again after
  // the loop.
  while ((more = job.sorter.next(&record)) == 1) {
    if (tree.add(record, sort_record_number(record, shape)) != 0) return -1;
  }
  if (more < 0) return -1;
  TreeEnd end;
  if (tree.finish(end) != 0) return -1;
  IndexDescriptor& written = *descriptor_at(job.descriptor);
  set_header_root(written.header, end.root);
  // The new tree starts with no free pages; a list kept from the old tree would name pages now
  // overwritten or cut off.
  set_header_free_list(written.header, 0);
  // Reached only once the tree is finished. The cut then drops whatever the old file held beyond
  // the new tree's end.
  if (write_header(written) != 0 || truncate_at(written, end.next_address) != 0) return -1;
  written.file_length = 0;
  written.known_version = header_version(written.header);
  if (!end.pending) return 0;
  // finish may hand back one key that is not yet in the tree. It goes in through the ordinary
  // insert, which needs the root, header and file end already settled, so it comes last.
  return insert_entry(job.descriptor, end.pending_key, end.pending_record) == kKeyDone ? 0 : -1;
}

int run_build(void* context, dialogs::ProgressReport report, void* sink) {
  BuildJob& job = *static_cast<BuildJob*>(context);
  Progress progress(report, sink);
  // The sorter is finished only after all keys are in, and the old index file is not touched until
  // both steps succeed.
  if (collect_keys(job, progress) != 0 || job.sorter.finish() != 0) return -1;
  return write_tree(job);
}

}  // namespace

int build_index(int descriptor) {
  IndexDescriptor* entry = descriptor_at(descriptor);
  engine::WorkArea* area = entry ? descriptor_area(*entry) : nullptr;
  if (area == nullptr) return -1;
  BuildJob job;
  job.descriptor = descriptor;
  job.area = entry->work_area;
  // Whatever the cache holds of the old tree is about to be overwritten.
  drop_pages(*entry, true);
  free_expressions(*entry);
  if (compile_index_expressions(descriptor) != 0) return -1;
  entry = descriptor_at(descriptor);
  if (size_header(descriptor, *area, job.area) != 0) return -1;
  const int32_t count = engine::record_count(*area);
  if (count < 0) return -1;
  job.records = static_cast<uint32_t>(count);
  job.convert = wants_ansi_keys(*entry);
  const SortShape shape = sort_shape(entry->geometry.key_length, index_order(descriptor));
  if (job.sorter.set_up(job.records, shape) != 0) {
    return -1;
  }
  PoolBuffer buffer;
  job.io = buffer.bytes();
  job.io_size = buffer.size();
  dialogs::ProgressJob work;
  work.run = run_build;
  work.context = &job;
  work.not_run = -1;
  const std::string name = entry->file_name;
  return run_with_progress(ProgressDialog::build, name, work);
}

}  // namespace kordin::index
