// libFuzzer target: any input as an expression, compiled for a table with a field of every
// type and evaluated against its record. A broken promise (an unreported failure, a result
// past the scratch buffer, a write outside it) aborts, as do the sanitizers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/expression_driver.h"
#include "fuzz/fuzz_folder.h"
#include "kordin.h"

namespace {

// A DBF file with one record: NAME C10, AMOUNT N8.2, HIRED D8, ACTIVE L1, NOTES M10.
std::string staff_table() {
  struct Field {
    const char* name;
    char type;
    int length, decimals;
  };
  const Field fields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"HIRED", 'D', 8, 0},
                          {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}};
  const std::string record = " SMITH       150.2519930105T          ";
  const int header = 32 + 32 * 5 + 1;
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  bytes[1] = 124, bytes[2] = 1, bytes[3] = 1;
  bytes[4] = 1;
  bytes[8] = static_cast<char>(header & 0xFF), bytes[9] = static_cast<char>(header >> 8);
  bytes[10] = static_cast<char>(record.size());
  int offset = 1;
  for (const Field& f : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, std::string_view(f.name).size(), f.name);
    descriptor[11] = f.type;
    descriptor[12] = static_cast<char>(offset);
    descriptor[16] = static_cast<char>(f.length);
    descriptor[17] = static_cast<char>(f.decimals);
    offset += f.length;
    bytes += descriptor;
  }
  return bytes + "\r" + record + "\x1A";
}

bool open_staff_table() {
  const std::string path = kordin::fuzz::fuzz_folder() + "/STAFF.DBF";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string bytes = staff_table();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  KDSETERRORMETHOD(1);
  const int16_t number = KDUSEDBF(path.c_str());
  return number > 0 && KDGO(1) == -1 && KDSETALIAS("cust", number) == -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = open_staff_table();
  if (!ready) std::abort();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string fault = kordin::fuzz::run_expression_input(input);
  if (!fault.empty()) {
    std::fprintf(stderr, "%s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
