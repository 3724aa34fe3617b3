// The engine as this module uses it: its settings for a SQL host, the error it recorded, and the
// one table a virtual table stands for (its work area, fields, indexes and code page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/kordin/code_pages.h"
#include "kordin_bulk.h"

namespace kordin_sqlite {

using kordin_tool::CodePage;
using kordin_tool::code_page_by_name;
using kordin_tool::code_page_by_number;
using kordin_tool::code_page_of_driver;
using kordin_tool::encode;

// The engine's error record, taken (and so cleared); number 0 when none was pending.
struct EngineError {
  int number = 0;
  std::string text;  // "number text"
};
EngineError take_engine_error();

// A busy record or file, with the retry prompt off.
constexpr int kErrorBusy = 610;

struct FieldInfo {
  std::string name;  // as the engine names it
  char type;
  int length, decimals;
  int offset;  // in the record, the deletion flag at 0
};

struct IndexInfo {
  int16_t number;          // the engine's, 1-based
  std::string file;        // as named in CREATE VIRTUAL TABLE
  std::string expression;  // the key expression
};

struct OpenRequest {
  std::string file;
  std::vector<std::string> indexes;
  std::string encoding;  // empty: the table's own
  bool read_only = false;
};

// One table open in its own work area. Every call selects the work area first, so other
// virtual tables (and the host's own tables) may be current in between.
class TableLink {
 public:
  static std::unique_ptr<TableLink> open(const OpenRequest& request, std::string& error);
  ~TableLink();
  TableLink(const TableLink&) = delete;
  TableLink& operator=(const TableLink&) = delete;

  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<IndexInfo>& indexes() const { return indexes_; }
  const CodePage* page() const { return page_; }
  bool writable() const { return writable_; }
  int32_t record_count();

  // Makes the table current in `order` (0 natural order, n the n-th index named); false when
  // it could not be opened again (see open_area).
  bool select(int16_t order);
  // The records from `from` on (0: where the table stands) in the current order, decoded (the
  // bulk read gives each row whole, as one write left it); the batch is null after an error.
  struct BatchRead {
    kordin_bulk_batch* batch = nullptr;
    int32_t resume = 0;  // the record the next read starts at; 0 at the end
  };
  BatchRead read_batch(int32_t from, int32_t rows, bool memos);
  // Soft seek in the selected index: the record of the first key not less than `key`, or 0
  // past the end.
  int32_t seek_first_not_less(const std::string& key);

 private:
  TableLink() = default;
  // A work area holding the table and the indexes named, by their engine numbers.
  struct Area {
    int16_t number = 0;
    std::vector<int16_t> indexes;
  };
  // Opens the table in a work area of its own (KDUSEDBFAGAIN: never the host's own opening of
  // the same file), read-only when it cannot be written. False with `error`.
  bool open_areas(std::string& error);
  bool open_area(Area& area, bool again, std::string& error);
  // True while the work area still holds this table: a host's own KDUSEDBF of the same file
  // selects that work area and may close it.
  bool area_is_ours(const Area& area);
  bool select_area(const Area& area, int16_t order);
  kordin_bulk_batch* read(int32_t from, int32_t rows, bool memos);
  // The record number the next read starts at, 0 at the end.
  int32_t position();

  OpenRequest request_;
  std::string full_name_;  // as the engine names the open table
  Area main_;
  bool writable_ = false;
  int code_page_argument_ = KORDIN_BULK_TABLE_CODE_PAGE;
  const CodePage* page_ = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<IndexInfo> indexes_;
};

}  // namespace kordin_sqlite
