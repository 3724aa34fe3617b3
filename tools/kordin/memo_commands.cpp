// kordin memo FILE RECNO FIELD [--set TEXT] and kordin import-picture FILE RECNO FIELD BMP:
// a record's memo shown or replaced, and a bitmap file stored in a memo field.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command.h"
#include "kordin_win.h"
#include "session.h"
#include "terminal_text.h"

namespace kordin_tool {

int run_memo(const Arguments& arguments);
int run_import_picture(const Arguments& arguments);

namespace {

// Opens the table and goes to the record; false after printing why not.
bool open_at_record(const std::string& file, int32_t record, bool writable) {
  if (writable ? KDUSEDBF(file.c_str()) == 0 : open_read_only(file) == 0) {
    print_engine_error();
    return false;
  }
  KDGO(record);
  if (KDRECNO() == record) return true;
  if (!print_engine_error()) std::fprintf(stderr, "kordin: no record %d\n", record);
  KDCLOSE();
  return false;
}

// Memo text for the terminal: line ends and tabs kept, everything else converted.
std::string memo_for_terminal(const std::string& text) {
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\t') continue;
    out += to_terminal(std::string_view(text).substr(start, i - start));
    if (i < text.size() && text[i] != '\r') out += text[i];
    start = i + 1;
  }
  return out;
}

// What the field holds: the text, or the size of the binary object.
void print_memo(const std::string& field) {
  if (KDISPICTURE(field.c_str())) {
    const HGLOBAL block = KDBLOBREAD(field.c_str());
    std::printf("(binary object of %lu bytes)\n", static_cast<unsigned long>(GlobalSize(block)));
    if (block) GlobalFree(block);
    return;
  }
  if (!KDISMEMO(field.c_str())) return;
  std::printf("%s\n", memo_for_terminal(text_of(KDMEMOREAD(field.c_str(), 0))).c_str());
}

}  // namespace

int run_memo(const Arguments& arguments) {
  const bool set = arguments.size() == 5 && arguments[3] == "--set";
  if (arguments.size() != 3 && !set) return 2;
  const int32_t record = record_number_argument(arguments[1]);
  if (record == 0) return 2;
  if (!open_at_record(arguments[0], record, set)) return 1;
  const std::string& field = arguments[2];
  bool failed = false;
  if (set) {
    failed = KDREPLMEMO(field.c_str(), arguments[4].c_str()) == 0;
  } else {
    print_memo(field);
  }
  failed = print_engine_error() || failed;
  KDCLOSE();
  return failed ? 1 : 0;
}

int run_import_picture(const Arguments& arguments) {
  if (arguments.size() != 4) return 2;
  const int32_t record = record_number_argument(arguments[1]);
  if (record == 0) return 2;
  if (!open_at_record(arguments[0], record, true)) return 1;
  const bool stored = KDPICTUREIMPORT(arguments[3].c_str(), arguments[2].c_str()) != 0;
  const bool failed = print_engine_error() || !stored;
  if (!failed) print_memo(arguments[2]);
  KDCLOSE();
  return failed ? 1 : 0;
}

}  // namespace kordin_tool
