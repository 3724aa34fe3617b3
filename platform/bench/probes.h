// What the benchmarks measure the engine against: the system calls a thread makes, and the
// plainest possible read of a table's records. Built into the benchmarks only (bench/), never
// into the library.
#pragma once

#include <cstdint>

namespace kordin::bench {

// Counts the system calls the calling thread makes from construction on, through the kernel's
// performance events (the raw_syscalls:sys_enter tracepoint), which see every call, those of
// the C library's own helpers too. Where the events cannot be opened (no permission, no
// tracing file system) available() is false and count() is -1.
class SystemCallCounter {
 public:
  SystemCallCounter();
  // Counts only the calls of `kind`.
  enum class Kind { locks, reads, writes, syncs, sizes };
  explicit SystemCallCounter(Kind kind);
  ~SystemCallCounter();
  SystemCallCounter(const SystemCallCounter&) = delete;
  SystemCallCounter& operator=(const SystemCallCounter&) = delete;

  bool available() const { return descriptor_ >= 0; }
  int64_t count() const;

 private:
  int descriptor_ = -1;
};

// The floor of a walk in natural order: reads `count` records of `record_length` bytes from
// byte `first` of the file with pread in 32 KB windows and copies each into a record buffer.
// Returns the records copied (fewer when the file is shorter), -1 when it cannot be opened.
int64_t read_records_floor(const char* path, int64_t first, int record_length, int64_t count);

// The floor of a walk in lock mode 1: for each record, what moving a record lock and reading
// the record under it takes at the least, as plain system calls: the lock of the record (an
// open-file-description lock at 1,000,000,000 + n), the release of the previous one, and a
// pread of the record. Returns the records read, -1 when the file cannot be opened.
int64_t locked_reads_floor(const char* path, int64_t first, int record_length, int64_t count);

// The floor of a run of seeks, or of a walk in index order: the system calls each step makes,
// done plainly. For each record number a pread of the record; with `check_bytes` > 0, first
// that many bytes of the index file's header copied from a shared mapping of its first page
// (what a shared seek reads to see that nobody changed the index). Returns the steps done, -1
// when a file cannot be opened.
int64_t seek_reads_floor(const char* table, int64_t first, int record_length,
                         const int32_t* records, int64_t count, const char* index,
                         int check_bytes);

// The floor of the same reads from a table held exclusively, which the engine reads from a
// mapping of its file: each record copied out of a mapping of the table, in the order
// `records` gives (record numbers), or 1 to `count` in turn when `records` is null. Returns the
// records copied (fewer when the file is shorter), -1 when it cannot be opened or mapped.
int64_t mapped_reads_floor(const char* table, int64_t first, int record_length,
                           const int32_t* records, int64_t count);

// The time of one lock request on the file system of `folder`: an open-file-description lock of
// a byte of a file made there, taken and given back `rounds` times; nanoseconds a request, -1
// when the file cannot be made.
double lock_round_trip_ns(const char* folder, int rounds);

}  // namespace kordin::bench
