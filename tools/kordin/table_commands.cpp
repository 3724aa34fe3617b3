// kordin info FILE and kordin list FILE [--index NTX] [--filter EXPR] (the records, walked
// through the engine in natural or index order, those the filter lets pass).
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "session.h"
#include "terminal_text.h"

namespace kordin_tool {

namespace {

void print_fields(const std::vector<Field>& fields) {
  std::printf("%-11s %-4s %6s %4s %6s\n", "field", "type", "length", "dec", "offset");
  for (const Field& f : fields) {
    std::printf("%-11s %-4c %6d %4d %6d\n", f.name.c_str(), f.type, f.length, f.decimals, f.offset);
  }
}

void print_record(const std::vector<Field>& fields, const std::string& record) {
  std::printf("%6d %c", KDRECNO(), record[0] == '*' ? '*' : ' ');
  for (const Field& f : fields) {
    const std::string_view text = std::string_view(record).substr(
        static_cast<size_t>(f.offset), static_cast<size_t>(f.length));
    std::printf(" %s", to_terminal(text).c_str());
  }
  std::printf("\n");
}

struct ListOptions {
  std::string file;
  std::string index;   // empty: natural order
  std::string filter;  // empty: every record
};

// FILE followed by --index NTX and --filter EXPR, each at most once, in any order.
bool parse_list_options(const Arguments& arguments, ListOptions& options) {
  if (arguments.empty()) return false;
  options.file = arguments[0];
  for (size_t i = 1; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) return false;
    std::string* target = arguments[i] == "--index"    ? &options.index
                          : arguments[i] == "--filter" ? &options.filter
                                                       : nullptr;
    if (target == nullptr || !target->empty() || arguments[i + 1].empty()) return false;
    *target = arguments[i + 1];
  }
  return true;
}

// Opens the index and sets the filter the options ask for: false after printing the error.
bool apply_list_options(const ListOptions& options) {
  if (!options.index.empty() && KDUSENTX(options.index.c_str()) == 0) return false;
  if (!options.filter.empty() && KDFILTER(options.filter.c_str()) == 0) return false;
  return true;
}

}  // namespace

int run_info(const Arguments& arguments) {
  if (arguments.size() != 1) return 2;
  if (!open_read_only(arguments[0])) return 1;
  std::printf("table    %s\n", text_of(KDDBFNAME()).c_str());
  std::printf("updated  %s\n", text_of(KDDBFDATE()).c_str());
  std::printf("records  %d\n", KDNUMRECS());
  std::printf("length   %d bytes a record\n", KDRECSIZE());
  print_fields(current_fields());
  KDCLOSE();
  return print_engine_error() ? 1 : 0;
}

int run_list(const Arguments& arguments) {
  ListOptions options;
  if (!parse_list_options(arguments, options)) return 2;
  if (!open_read_only(options.file)) return 1;
  if (!apply_list_options(options)) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: the index or filter was refused\n");
    KDCLOSE();
    return 1;
  }
  const std::vector<Field> fields = current_fields();
  std::printf("%6s %s", "recno", " ");
  for (const Field& f : fields) std::printf(" %-*s", f.length, f.name.c_str());
  std::printf("\n");
  std::string record(static_cast<size_t>(KDRECSIZE()), ' ');
  bool walked = KDTOP() != 0 || KDEOF() != 0;  // 0 without EOF: the first read failed
  for (; walked && !KDEOF(); walked = KDSKIP(1) != 0) {
    if (!KDRECORD(record.data())) break;
    print_record(fields, record);
  }
  KDCLOSE();
  return print_engine_error() || !walked ? 1 : 0;
}

}  // namespace kordin_tool
