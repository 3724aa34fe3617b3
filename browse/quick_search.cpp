// The quick search: each character typed into an indexed browse is added to the typed text
// and the index is soft-sought for it (behind the fixed key prefix of quick-search mode 2 and
// up). A key outside the browse range only beeps; a key found moves the bar to its record.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "browse/browse_range.h"
#include "browse/search.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "index/descriptor.h"
#include "index/index_keys.h"
#include "index/index_seek.h"

namespace kordin::browse {

namespace {

constexpr char kQuickSuffix[] = "   Quick ";

bool taken(int c) {
  return IsCharAlphaNumeric(static_cast<char>(c)) || c == '-' || c == '&' || c == ' ' || c == '/';
}

// The current record's index key in ANSI.
std::string shown_key(const WindowRecord& record) {
  const index::IndexDescriptor* entry = index::descriptor_at(record.index);
  uint8_t key[340] = {};
  if (entry == nullptr || !index::record_key(record.index, key)) return std::string();
  std::string text(reinterpret_cast<char*>(key), static_cast<size_t>(entry->geometry.key_length));
  if (!engine::current_task_settings().ansi) {
    OemToAnsiBuff(text.c_str(), text.data(), static_cast<UINT>(text.size()));
  }
  return text;
}

// Soft-seeks `text` in the window's index and reads the record reached: false when the seek
// ran past the last key or failed.
bool seek(const WindowRecord& record, const std::string& text) {
  std::string key;
  if (!index::search_key(record.index, text, key)) return false;
  const int found = index::index_seek(record.index, reinterpret_cast<const uint8_t*>(key.data()), key.size());
  if (found != index::kSeekExact && found != index::kSeekPartial && found != index::kSeekGreater) {
    return false;
  }
  const auto n = static_cast<int32_t>(index::current_record(record.index));
  return engine::go_to_record(area_of(record), n) == engine::kMoved;
}

}  // namespace

void show_quick_search(const WindowRecord& record) {
  if (record.control) return;  // the host shows the text itself (KDCTLBROWSEMSG code 12)
  std::string caption = record.title;
  if (record.quick_search[0] != '\0') caption += std::string(kQuickSuffix) + record.quick_search;
  SetWindowText(record.window, caption.c_str());
}

void clear_quick_search(WindowRecord& record) {
  if (record.quick_search_mode <= 0 || record.is_joined_window() || record.quick_search[0] == '\0') return;
  std::memset(record.quick_search, 0, sizeof record.quick_search);

  show_quick_search(record);
}

void quick_search(WindowRecord& record, int character) {
  engine::WorkArea& area = make_current(record);
  if (record.quick_search_mode <= 0 || record.index < 0 || record.is_joined_window()) return;
  record.last_input = kInputChar;
  const int32_t row_record = record.rows[static_cast<size_t>(current_row(record))].record;
  if (row_record != 0) engine::go_to_record(area, row_record);
  const int32_t remembered = area.record_number;
  size_t typed = std::strlen(record.quick_search);
  if (character == 8 && typed > 0) {
    record.quick_search[typed - 1] = '\0';
    show_quick_search(record);
    return;
  }
  if (!taken(character)) return;
  const std::string key = shown_key(record);
  const size_t fixed = record.quick_search_mode >= 2
                           ? std::min<size_t>({static_cast<size_t>(record.quick_search_mode - 1),
                                               kQuickSearchPrefixSize - 1, key.size()})
                           : 0;
  std::memcpy(record.quick_search_prefix, key.data(), fixed);
  record.quick_search_prefix[fixed] = '\0';
  if (typed >= key.size() - fixed || typed >= kQuickSearchSize - 1) return;
  record.quick_search[typed++] = static_cast<char>(character);
  for (size_t i = 0; i < typed; ++i) {
    record.quick_search[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(record.quick_search[i])));
  }
  const std::string wanted = std::string(record.quick_search_prefix) + record.quick_search;
  if (!seek(record, wanted) || area.eof || beyond_bottom(record) || !accepted(record)) {
    MessageBeep(0);
    record.quick_search[typed - 1] = '\0';
    engine::go_to_record(area, remembered);
    settle(record);
    return;
  }
  const std::string found_key = shown_key(record);
  found_key.copy(record.quick_search, std::min(typed, found_key.size() - std::min(fixed, found_key.size())), fixed);
  show_quick_search(record);
  show_found(record, area.record_number, kInputChar);
}

}  // namespace kordin::browse
