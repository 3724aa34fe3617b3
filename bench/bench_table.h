// Writes generated tables for the benchmarks: a DBF file of `count` records whose bytes come
// from a generator, written the way any xBase program writes them.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kordin::bench {

struct BenchField {
  const char* name;
  char type;
  int length;
  int decimals = 0;
};

// `fill(i, record)` writes record i's field bytes (record length - 1 bytes after the deletion
// flag). Returns false when the file cannot be written.
inline bool write_bench_table(const std::string& path, const std::vector<BenchField>& fields,
                              int count, const std::function<void(int, char*)>& fill) {
  int record_length = 1;
  for (const BenchField& f : fields) record_length += f.length;
  const int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1;
  unsigned char head[32] = {0x03, 126, 1, 1};
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<unsigned char>(count >> (8 * i));
  head[8] = static_cast<unsigned char>(header_length);
  head[9] = static_cast<unsigned char>(header_length >> 8);
  head[10] = static_cast<unsigned char>(record_length);
  head[11] = static_cast<unsigned char>(record_length >> 8);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fwrite(head, 1, sizeof head, file);
  for (const BenchField& f : fields) {
    unsigned char d[32] = {};
    std::memcpy(d, f.name, std::strlen(f.name));
    d[11] = static_cast<unsigned char>(f.type);
    d[16] = static_cast<unsigned char>(f.length);
    d[17] = static_cast<unsigned char>(f.type == 'C' ? f.length >> 8 : f.decimals);
    std::fwrite(d, 1, sizeof d, file);
  }
  std::fputc('\r', file);
  std::vector<char> record(static_cast<size_t>(record_length) + 1);
  for (int i = 0; i < count; ++i) {
    std::memset(record.data(), ' ', record.size());
    fill(i, record.data() + 1);
    record[0] = ' ';
    std::fwrite(record.data(), 1, static_cast<size_t>(record_length), file);
  }
  std::fputc(0x1A, file);
  return std::fclose(file) == 0;
}

}  // namespace kordin::bench
