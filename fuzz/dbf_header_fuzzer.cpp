// Feeds arbitrary bytes to the table opener as a DBF file: every input must open, or fail with
// a numbered error, without a crash, a hang or a leak of work areas.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/library.h"
#include "fuzz/fuzz_folder.h"
#include "kordin.h"

namespace {

std::string fuzz_file() {
  static const std::string path = kordin::fuzz::fuzz_folder() + "/FUZZ.DBF";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_file();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  if (KDUSEDBFRO(path.c_str())) {
    KDNUMRECS();
    KDFIELDCOUNT();
    KDCLOSE();
  }
  char text[96];
  KDERRSTRING(text);
  if (KDDBFCURRENT() != 0) std::abort();  // a failed or closed open leaves no work area
  return 0;
}
