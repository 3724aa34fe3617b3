// The sort's temporary file: "KD" and six digits in the current folder, holding the sorted
// runs one after another. It is closed and deleted when the sort ends, whatever the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sequential_file.h"
#include "kordin_types.h"

namespace kordin::index {

class SortFile {
 public:
  SortFile() = default;
  SortFile(const SortFile&) = delete;
  SortFile& operator=(const SortFile&) = delete;
  ~SortFile() { remove(); }

  bool is_open() const { return file_ != -1; }
  const std::string& name() const { return name_; }

  // Creates the file: 0, or -1 after 600.
  int create();
  // Appends bytes through the spill buffer given at start_run: 0, or -1 after 680.
  int start_run(uint8_t* buffer, uint32_t size);
  int write(const uint8_t* bytes, uint32_t n) { return writer_.write(bytes, static_cast<int32_t>(n)); }
  int end_run() { return writer_.flush(); }
  // Reads up to n bytes at `offset`: the count read, or -1 after 625 or 640.
  int32_t read_at(uint32_t offset, uint8_t* bytes, uint32_t n);
  // Closes and deletes the file (nothing when it was never made).
  void remove();

 private:
  HFILE file_ = -1;
  std::string name_;
  engine::SequentialFile writer_;
};

}  // namespace kordin::index
