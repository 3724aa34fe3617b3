#include "write_journal.h"

namespace kordin_sqlite {

void WriteJournal::changed(int32_t record, const std::string& before, const std::string& after) {
  const auto [entry, first] = entries_.try_emplace(record, JournalEntry{before, after});
  if (!first) entry->second.after = after;
}

void WriteJournal::appended(int32_t record, const std::string& after) {
  entries_[record] = JournalEntry{std::string(), after};
}

}  // namespace kordin_sqlite
