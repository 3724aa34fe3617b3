// kordin info FILE and kordin list FILE (the records, walked through the engine in natural order).
#include <cstdio>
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
  if (arguments.size() != 1) return 2;
  if (!open_read_only(arguments[0])) return 1;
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
