// Reading a file through a memory mapping instead of a system call a read. Meant for a file no
// other program changes while it is open (a table opened exclusively): its pages then hold what
// pread would return, and a record read becomes a memory copy.
//
// The mapping reserves address space well beyond the file, so that the file may grow under it
// without a new mapping (an address once handed out stays good until the handle closes). Only
// the part known to lie inside the file is read from it: the size found when the mapping was
// made, moved on by this program's own writes and cuts and by reads that found more. A read
// the mapping does not cover returns false and the caller reads the file itself. Should the
// file still shrink underneath (a program that ignores every lock), reading a page it no longer
// has raises SIGBUS: the copy is guarded, fails instead, and the mapping is not used again.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kordin::kernel {

class ReadMapping {
 public:
  // Maps the file open on `fd` for reading: nullptr when it cannot be mapped (nothing is
  // reported: reads then go to the file as before). `reserve` bytes of address space, when not
  // 0, in place of the room to grow: a view of the file's start.
  static ReadMapping* map(int fd, uint64_t reserve = 0);
  // Unmaps; no copy of this mapping may be running.
  static void unmap(ReadMapping* mapping);

  // Copies `bytes` at `offset` into `buffer`: false when the mapping does not cover them (or
  // the file turned out to be shorter), leaving the read to the file.
  bool read(int64_t offset, void* buffer, size_t bytes);

  // Starts bringing the bytes into the processor's cache (a hint: never faults).
  void prefetch(int64_t offset, size_t bytes) const;

  // The file holds at least `end` bytes (this program wrote or read up to there).
  void note_end(uint64_t end);
  // The file was cut to `size` bytes by this program.
  void note_cut(uint64_t size);

 private:
  ReadMapping(const char* base, uint64_t reserved, uint64_t size)
      : base_(base), reserved_(reserved), size_(size) {}

  const char* base_;
  uint64_t reserved_;             // address space mapped, from the start of the file
  std::atomic<uint64_t> size_;    // bytes known to lie in the file
  std::atomic<bool> broken_{false};  // a copy failed: the file is read from now on
};

}  // namespace kordin::kernel
