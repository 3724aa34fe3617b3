// Feeds arbitrary bytes to the index layer as an NTX file beside a small table: opening,
// walking both ways, seeking and checking it must end with a result or a numbered error,
// never a crash or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "kordin.h"

namespace {

constexpr int kMaxSteps = 2000;  // a walk longer than the table means the layer loops

std::string folder() {
  static const std::string path = [] {
    const std::string base = kordin::fuzz::fuzz_folder();
    // A table of 40 records: NAME C10.
    const std::string table = base + "/T.DBF";
    if (FILE* out = std::fopen(table.c_str(), "wb")) {
      unsigned char head[32] = {0x03, 126, 1, 1, 40, 0, 0, 0, 65, 0, 11, 0};
      unsigned char field[32] = {'N', 'A', 'M', 'E'};
      field[11] = 'C';
      field[16] = 10;
      std::fwrite(head, 1, sizeof head, out);
      std::fwrite(field, 1, sizeof field, out);
      std::fputc(0x0D, out);
      for (int i = 0; i < 40; ++i) std::fprintf(out, " K%09d", (i * 17) % 40);
      std::fputc(0x1A, out);
      std::fclose(out);
    }
    return base;
  }();
  return path;
}

void walk(int32_t direction) {
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    if (!KDSKIP(direction) || (direction > 0 ? KDEOF() : KDBOF())) return;
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string base = folder();
  const std::string index = base + "/T.NTX";
  if (FILE* out = std::fopen(index.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  KDSETMETERS(0);
  KDSETLOCKS(0);
  if (KDUSEDBF((base + "/T.DBF").c_str()) && KDUSENTX(index.c_str())) {
    KDTOP();
    walk(1);
    KDBOTTOM();
    walk(-1);
    KDSEEK("K000000007");
    KDSEEKSOFT("K0000");
    KDTESTNTX(1);
  }
  KDCLOSEALL();
  char text[96];
  KDERRSTRING(text);
  return 0;
}
