// kordin info FILE and kordin list FILE.
#include <cstdio>
#include <fstream>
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

// The records as stored, read straight from the file after the header the engine described.
bool read_records(const std::string& file, int record_length, int32_t count,
                  std::vector<std::string>& records) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[10] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  const int header_length = head[8] | (head[9] << 8);
  in.seekg(header_length);
  std::string record(static_cast<size_t>(record_length), ' ');
  for (int32_t i = 0; i < count && in.read(record.data(), record_length); ++i) {
    records.push_back(record);
  }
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
  if (arguments.size() != 1) return 2;
  if (!open_read_only(arguments[0])) return 1;
  const std::vector<Field> fields = current_fields();
  const int record_length = KDRECSIZE();
  const int32_t count = KDNUMRECS();
  const std::string name = text_of(KDDBFNAME());
  KDCLOSE();
  std::vector<std::string> records;
  if (!read_records(arguments[0], record_length, count, records)) {
    std::fprintf(stderr, "kordin: cannot read %s\n", name.c_str());
    return 1;
  }
  std::printf("%6s %s", "recno", " ");
  for (const Field& f : fields) std::printf(" %-*s", f.length, f.name.c_str());
  std::printf("\n");
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& r = records[i];
    std::printf("%6zu %c", i + 1, r[0] == '*' ? '*' : ' ');
    for (const Field& f : fields) {
      std::printf(" %s", to_terminal(std::string_view(r).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.length))).c_str());
    }
    std::printf("\n");
  }
  return print_engine_error() ? 1 : 0;
}

}  // namespace kordin_tool
