// kordin memo FILE RECNO FIELD [--set TEXT] and kordin import-picture FILE RECNO FIELD BMP:
// a record's memo shown or replaced, and a bitmap file stored in a memo field.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "code_pages.h"
#include "command.h"
#include "kordin_win.h"
#include "session.h"
#include "table_facts.h"
#include "terminal_text.h"
#include "typed_values.h"

namespace kordin_tool {

namespace {

// Opens the table and goes to the record; false after printing why not (a memo file that is
// missing, or no file, has been named).
bool open_at_record(const Invocation& invocation, int32_t record, bool writable, TableFacts& facts) {
  if (writable && !records_are_there(invocation.at(0), {record})) return false;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), writable, facts)) return false;
  if (!facts.memo_file.empty() && !facts.memo_found) {
    KDCLOSE();
    return false;
  }
  if (go_to_record(invocation.at(0), record)) return true;
  KDCLOSE();
  return false;
}

// What the field holds: the text (line ends kept, other text decoded), or the size of the
// binary object.
void print_memo(const std::string& field, const TableFacts& facts) {
  if (KDISPICTURE(field.c_str())) {
    const HGLOBAL block = KDBLOBREAD(field.c_str());
    std::printf("(binary object of %lu bytes)\n", static_cast<unsigned long>(GlobalSize(block)));
    if (block) GlobalFree(block);
    return;
  }
  if (!KDISMEMO(field.c_str())) return;
  const std::string text = decode(text_of(KDMEMOREAD(field.c_str(), 0)), facts.page);
  // Line ends and tabs as they are (a CR before a line feed dropped), other controls escaped.
  std::string shown;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\t') continue;
    std::string_view piece = std::string_view(text).substr(start, i - start);
    if (i < text.size() && text[i] == '\n' && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    shown += escape_controls(piece);
    if (i < text.size()) shown += text[i];
    start = i + 1;
  }
  std::printf("%s\n", shown.c_str());
}

// True when `file` is a Windows bitmap (it starts with "BM"); false after saying why not. The
// engine stores any file it is given, so what is no picture would replace the memo.
bool is_bitmap(const std::string& file) {
  if (!file_is_there(file, "", "a bitmap")) return false;
  char magic[2] = {};
  std::ifstream in(file, std::ios::binary);
  if (in.read(magic, sizeof magic) && magic[0] == 'B' && magic[1] == 'M') return true;
  complain(kBadData, file + " is not a Windows bitmap (.BMP): it does not start with BM");
  return false;
}

}  // namespace

int run_memo(const Invocation& invocation) {
  const bool set = invocation.has("set");
  const int32_t record = record_number_argument(invocation.at(1));
  if (record == 0) return 2;
  TableFacts facts;
  std::string why, ignored;
  if (set && read_table_facts(invocation.at(0), invocation.value("encoding"), facts, ignored) &&
      !stores_exactly(invocation.value("set"), facts.page, why)) {
    complain(kBadData, why + ", for the memo " + invocation.at(2));
    return 1;
  }
  if (!open_at_record(invocation, record, set, facts)) return 1;
  const std::string& field = invocation.at(2);
  bool failed = false;
  if (set) {
    failed = KDREPLMEMO(field.c_str(), encode(invocation.value("set"), facts.page).c_str()) == 0;
  } else {
    print_memo(field, facts);
  }
  failed = print_engine_error() || failed;
  KDCLOSE();
  return failed ? 1 : 0;
}

int run_import_picture(const Invocation& invocation) {
  const int32_t record = record_number_argument(invocation.at(1));
  if (record == 0) return 2;
  if (!is_bitmap(invocation.at(3))) return 1;
  TableFacts facts;
  if (!open_at_record(invocation, record, true, facts)) return 1;
  const bool stored = KDPICTUREIMPORT(invocation.at(3).c_str(), invocation.at(2).c_str()) != 0;
  const bool failed = print_engine_error() || !stored;
  if (!failed) print_memo(invocation.at(2), facts);
  KDCLOSE();
  return failed ? 1 : 0;
}

}  // namespace kordin_tool
