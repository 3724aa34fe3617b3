// What a transaction over a virtual table can take back. The engine writes each change to the
// file at once (other programs see it at once), so the journal keeps, for each record changed,
// its bytes before the transaction's first change and after its last, and which records it
// appended. A rollback puts a record back only where it still holds what this transaction
// wrote (a later change of another program is kept), restores its fields and deletion mark but
// not its memos (a memo's new text stays, the record keeps referring to it), and marks the
// records it appended deleted: they stay in the file, left out of reads, until a pack.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kordin_sqlite {

struct JournalEntry {
  std::string before;  // empty for an appended record
  std::string after;
};

class WriteJournal {
 public:
  void begin() { entries_.clear(); }
  void commit() { entries_.clear(); }
  // The record's bytes before a change and after it.
  void changed(int32_t record, const std::string& before, const std::string& after);
  void appended(int32_t record, const std::string& after);
  const std::map<int32_t, JournalEntry>& entries() const { return entries_; }

 private:
  std::map<int32_t, JournalEntry> entries_;
};

}  // namespace kordin_sqlite
