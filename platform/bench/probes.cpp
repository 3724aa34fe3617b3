#include "platform/bench/probes.h"

#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <cstring>
#include <vector>

namespace kordin::bench {
namespace {

// The tracepoint's number, from the tracing file system wherever it is mounted; -1 if none.
long long system_call_event() {
  // The tracing file system has two usual mount points, and the first one whose id file can be
  // read and parsed wins.
  for (const char* path : {"/sys/kernel/tracing/events/raw_syscalls/sys_enter/id",
                           "/sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id"}) {
    if (FILE* file = std::fopen(path, "r")) {
      long long id = -1;
      const bool read = std::fscanf(file, "%lld", &id) == 1;
      std::fclose(file);
      if (read) return id;
    }
  }
  return -1;
}

}  // namespace

namespace {

// The tracepoint filter that keeps the calls of one kind (the system call numbers of this
// machine).
std::string filter_of(SystemCallCounter::Kind kind) {
  const auto ids = [](std::initializer_list<long> numbers) {
    std::string filter;
    for (long number : numbers) {
      filter += (filter.empty() ? "id == " : " || id == ") + std::to_string(number);
    }
    return filter;
  };
  switch (kind) {
    case SystemCallCounter::Kind::locks: return ids({SYS_fcntl, SYS_flock});
    case SystemCallCounter::Kind::reads: return ids({SYS_pread64, SYS_read, SYS_preadv});
    case SystemCallCounter::Kind::writes: return ids({SYS_pwrite64, SYS_write, SYS_pwritev, SYS_ftruncate});
    case SystemCallCounter::Kind::syncs: return ids({SYS_fdatasync, SYS_fsync});
    case SystemCallCounter::Kind::sizes: return ids({SYS_statx, SYS_fstat, SYS_newfstatat, SYS_lseek});
  }
  return {};
}

}  // namespace

SystemCallCounter::SystemCallCounter(Kind kind) : SystemCallCounter() {
  if (descriptor_ < 0) return;
  const std::string filter = filter_of(kind);
  if (::ioctl(descriptor_, PERF_EVENT_IOC_SET_FILTER, filter.c_str()) != 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

double lock_round_trip_ns(const char* folder, int rounds) {
  const std::string path = std::string(folder) + "/kordin_lock_probe.bin";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct flock fl = {};
  fl.l_whence = SEEK_SET;
  fl.l_start = 1000000001;
  fl.l_len = 1;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    fl.l_type = F_WRLCK;
    ::fcntl(fd, F_OFD_SETLK, &fl);
    fl.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &fl);
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - started).count();
  ::close(fd);
  ::unlink(path.c_str());
  return ns / (2.0 * rounds);
}

SystemCallCounter::SystemCallCounter() {
  const long long event = system_call_event();
  if (event < 0) return;
  // A zeroed structure leaves the event enabled from the start and makes a read return one plain
  // 8-byte total. A sample period of 0 means counting without recording samples.
  perf_event_attr attr;
  std::memset(&attr, 0, sizeof attr);
  attr.size = sizeof attr;
  attr.type = PERF_TYPE_TRACEPOINT;
  attr.config = static_cast<unsigned long long>(event);
  attr.sample_period = 0;
  // Process 0 with processor -1 follows the calling thread on whichever processor it runs.
  const long fd = ::syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC);
  descriptor_ = fd < 0 ? -1 : static_cast<int>(fd);
}

SystemCallCounter::~SystemCallCounter() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int64_t SystemCallCounter::count() const {
  if (descriptor_ < 0) return -1;
  unsigned long long value = 0;
  if (::read(descriptor_, &value, sizeof value) != sizeof value) return -1;
  return static_cast<int64_t>(value);
}

int64_t read_records_floor(const char* path, int64_t first, int record_length, int64_t count) {
  constexpr size_t kWindow = 32768;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Windows hold whole records: with 100 bytes each, 327 fit and a window is 32,700 bytes. The
  // record length must lie between 1 and 32,768, as a longer one leaves an empty window and a
  // result of 0.
  const size_t per_window = kWindow / static_cast<size_t>(record_length);
  std::vector<char> window(per_window * static_cast<size_t>(record_length));
  std::vector<char> record(static_cast<size_t>(record_length));
  int64_t copied = 0;
  while (copied < count) {
    const off_t at = static_cast<off_t>(first + copied * record_length);
    const ssize_t got = ::pread(fd, window.data(), window.size(), at);
    if (got <= 0) break;
    // Near the end of the file a read may return 250 bytes for 100-byte records. Two are copied,
    // and the next read starts at the third, gets 50 bytes and ends the loop.
    const int64_t in_window = got / record_length;
    for (int64_t i = 0; i < in_window && copied < count; ++i, ++copied) {
      std::memcpy(record.data(), window.data() + i * record_length, record.size());
      asm volatile("" : : "r"(record.data()) : "memory");  // the copy is kept
    }
    if (in_window == 0) break;
  }
  ::close(fd);
  return copied;
}

int64_t locked_reads_floor(const char* path, int64_t first, int record_length, int64_t count) {
  constexpr off_t kRecordLocks = 1000000000;
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  const auto set = [fd](short type, int64_t record) {
    // Open-file-description locks require the process id field to be 0, which the empty
    // initialiser ensures.
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kRecordLocks + static_cast<off_t>(record);
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
  };
  std::vector<char> record(static_cast<size_t>(record_length));
  int64_t read = 0;
  for (int64_t n = 1; n <= count; ++n, ++read) {
    // The new lock is taken before the old one is released, so from the first record on one lock
    // is held throughout. A lock held elsewhere fails at once instead of waiting; closing the
    // descriptor drops the last one.
    if (!set(F_WRLCK, n) || (n > 1 && !set(F_UNLCK, n - 1))) break;
    const off_t at = static_cast<off_t>(first + (n - 1) * record_length);
    if (::pread(fd, record.data(), record.size(), at) != static_cast<ssize_t>(record.size())) break;
    asm volatile("" : : "r"(record.data()) : "memory");
  }
  ::close(fd);
  return read;
}

int64_t seek_reads_floor(const char* table, int64_t first, int record_length,
                         const int32_t* records, int64_t count, const char* index,
                         int check_bytes) {
  const int fd = ::open(table, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int index_fd = check_bytes > 0 ? ::open(index, O_RDONLY | O_CLOEXEC) : -1;
  const size_t view_bytes = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* view = index_fd >= 0 ? ::mmap(nullptr, view_bytes, PROT_READ, MAP_SHARED, index_fd, 0)
                             : MAP_FAILED;
  std::vector<char> record(static_cast<size_t>(record_length));
  std::vector<char> header(static_cast<size_t>(check_bytes > 0 ? check_bytes : 1));
  int64_t done = 0;
  if (check_bytes <= 0 || view != MAP_FAILED) {
    for (; done < count; ++done) {
      if (view != MAP_FAILED) {
        std::memcpy(header.data(), view, header.size());
        asm volatile("" : : "r"(header.data()) : "memory");
      }
      const off_t at = static_cast<off_t>(first + int64_t{records[done] - 1} * record_length);
      if (::pread(fd, record.data(), record.size(), at) != static_cast<ssize_t>(record.size())) break;
      asm volatile("" : : "r"(record.data()) : "memory");
    }
  }
  if (view != MAP_FAILED) ::munmap(view, view_bytes);
  if (index_fd >= 0) ::close(index_fd);
  ::close(fd);
  return view == MAP_FAILED && check_bytes > 0 ? -1 : done;
}

int64_t mapped_reads_floor(const char* table, int64_t first, int record_length,
                           const int32_t* records, int64_t count) {
  const int fd = ::open(table, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status;
  // A mapping of length 0 is an error, so an empty file counts as one that cannot be mapped. The
  // mapping outlives the descriptor, which is closed straight away.
  void* base = ::fstat(fd, &status) == 0 && status.st_size > 0
                   ? ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0)
                   : MAP_FAILED;
  ::close(fd);
  if (base == MAP_FAILED) return -1;
  const char* bytes = static_cast<const char*>(base);
  std::vector<char> record(static_cast<size_t>(record_length));
  int64_t done = 0;
  for (; done < count; ++done) {
    const int64_t number = records != nullptr ? records[done] : done + 1;
    const int64_t at = first + (number - 1) * record_length;
    // Touching mapped pages past the end of the file would raise a signal instead of returning an
    // error, so the end is checked before each copy.
    if (at + record_length > status.st_size) break;
    std::memcpy(record.data(), bytes + at, record.size());
    asm volatile("" : : "r"(record.data()) : "memory");
  }
  ::munmap(base, static_cast<size_t>(status.st_size));
  return done;
}

}  // namespace kordin::bench
