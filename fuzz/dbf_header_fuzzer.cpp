// Feeds arbitrary bytes to the table opener as a DBF file: every input must open, or fail with
// a numbered error, without a crash, a hang or a leak of work areas.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/library.h"
#include "kordin.h"

namespace {

std::string fuzz_file() {
  static const std::string path = [] {
    char folder[] = "/tmp/kordin_fuzz_XXXXXX";
    const char* made = mkdtemp(folder);
    const std::string base = made ? made : "/tmp";
    setenv("KORDIN_WININI", (base + "/win.ini").c_str(), 1);
    return base + "/FUZZ.DBF";
  }();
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
