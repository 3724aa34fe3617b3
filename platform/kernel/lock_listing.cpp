// kordin_list_locks: the locks other opens hold on a file, found without taking any.
//
// Byte-range locks are found by asking (F_OFD_GETLK) for a write lock of a range: the answer
// names one lock that is in the way, and the parts of the range on either side of it are asked
// again, until no lock is left; so every client's locks show, also on a network file system.
// On this machine the kernel's lock tables add what asking cannot show: the flock() share
// modes, and the process behind each lock (/proc/locks and each process's /proc/PID/fdinfo).
#include "kordin_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/kernel/eintr.h"
#include "platform/kernel/local_disk.h"

namespace {

constexpr int64_t kToTheEnd = INT64_MAX;  // a lock "to the end of the file"
constexpr size_t kMostLocks = 100000;      // a file holding more is listed in part

struct Found {
  int64_t start, end;  // [start, end); end kToTheEnd for "to the end"
  int32_t kind;
  int32_t whole_file;
  int32_t pid;
};

void find_byte_ranges(int fd, std::vector<Found>& found) {
  std::vector<std::pair<int64_t, int64_t>> pending{{0, kToTheEnd}};
  while (!pending.empty() && found.size() < kMostLocks) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    if (from >= to) continue;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(from);
    fl.l_len = to == kToTheEnd ? 0 : static_cast<off_t>(to - from);
    if (kordin::kernel::retry_on_eintr([&] { return ::fcntl(fd, F_OFD_GETLK, &fl); }) != 0 ||
        fl.l_type == F_UNLCK) {
      continue;
    }
    const int64_t start = fl.l_start;
    const int64_t end = fl.l_len == 0 ? kToTheEnd : start + fl.l_len;
    const int32_t kind = fl.l_type == F_RDLCK ? KORDIN_LOCK_SHARED : KORDIN_LOCK_EXCLUSIVE;
    found.push_back({start, end, kind, 0, fl.l_pid > 0 ? static_cast<int32_t>(fl.l_pid) : 0});
    pending.push_back({from, std::max(from, start)});
    pending.push_back({std::min(end, to), to});
  }
}

// One lock line of /proc/locks or of an fdinfo file, as in
// "1: OFDLCK  ADVISORY  WRITE -1 08:01:1234 1000000002 1000000002".
struct KernelLock {
  std::string type;  // FLOCK, POSIX, OFDLCK ...
  bool write;
  int32_t pid;
  std::string file;  // "MAJOR:MINOR:INODE"
  int64_t start, end;
};

bool parse_kernel_lock(const std::string& line, KernelLock& lock) {
  char type[16], mode[16], access[16], file[64], last[32];
  long long pid = 0, start = 0;
  const char* text = line.c_str();
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) return false;
  if (std::sscanf(colon + 1, "%15s %15s %15s %lld %63s %lld %31s", type, mode, access, &pid, file,
                  &start, last) != 7) {
    return false;
  }
  lock.type = type;
  lock.write = std::strcmp(access, "WRITE") == 0;
  lock.pid = static_cast<int32_t>(pid);
  lock.file = file;
  lock.start = start;
  lock.end = std::strcmp(last, "EOF") == 0 ? kToTheEnd : std::atoll(last) + 1;
  return true;
}

std::vector<KernelLock> kernel_locks_in(const std::string& path, const std::string& file,
                                        const char* prefix) {
  std::vector<KernelLock> locks;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (prefix != nullptr && line.rfind(prefix, 0) != 0) continue;
    KernelLock lock;
    if (parse_kernel_lock(prefix != nullptr ? line.substr(std::strlen(prefix)) : line, lock) &&
        lock.file == file && lock.type.find("->") == std::string::npos) {
      locks.push_back(lock);
    }
  }
  return locks;
}

// The open-file-description locks on `file` of every process this one may look at, each with
// the process that holds it.
std::vector<KernelLock> described_locks(const std::string& file) {
  std::vector<KernelLock> locks;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return locks;
  const std::string self = std::to_string(::getpid());
  while (const dirent* process = ::readdir(proc)) {
    const char* pid = process->d_name;
    if (pid[0] < '0' || pid[0] > '9' || self == pid) continue;
    const std::string folder = std::string("/proc/") + pid + "/fdinfo";
    DIR* infos = ::opendir(folder.c_str());
    if (infos == nullptr) continue;
    while (const dirent* info = ::readdir(infos)) {
      if (info->d_name[0] == '.') continue;
      for (KernelLock lock : kernel_locks_in(folder + "/" + info->d_name, file, "lock:\t")) {
        lock.pid = std::atoi(pid);
        locks.push_back(lock);
      }
    }
    ::closedir(infos);
  }
  ::closedir(proc);
  return locks;
}

// Adds the flock() share modes and the processes behind the byte-range locks found.
void add_what_this_machine_knows(const struct stat& status, std::vector<Found>& found) {
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%ju", major(status.st_dev), minor(status.st_dev),
                static_cast<uintmax_t>(status.st_ino));
  for (const KernelLock& lock : kernel_locks_in("/proc/locks", file, nullptr)) {
    if (lock.type != "FLOCK") continue;
    found.push_back({0, kToTheEnd, lock.write ? KORDIN_LOCK_EXCLUSIVE : KORDIN_LOCK_SHARED, 1,
                     lock.pid});
  }
  const std::vector<KernelLock> described = described_locks(file);
  for (Found& f : found) {
    if (f.whole_file != 0 || f.pid != 0) continue;
    for (const KernelLock& lock : described) {
      if (lock.type == "OFDLCK" && lock.start == f.start && lock.end == f.end &&
          lock.write == (f.kind == KORDIN_LOCK_EXCLUSIVE)) {
        f.pid = lock.pid;
        break;
      }
    }
  }
}

}  // namespace

extern "C" int32_t kordin_list_locks(const char* path, KordinLock* locks, int32_t capacity) {
  if (path == nullptr) return -1;
  const int fd = kordin::kernel::retry_on_eintr(
      [&] { return ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) return -1;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  std::vector<Found> found;
  find_byte_ranges(fd, found);
  if (kordin::kernel::on_local_disk(fd)) add_what_this_machine_knows(status, found);
  ::close(fd);
  // A lock reaching past the part of the file it was found in may be found again in the next.
  const auto key = [](const Found& f) { return std::tuple(f.start, -f.whole_file, f.end, f.kind); };
  std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) { return key(a) < key(b); });
  found.erase(std::unique(found.begin(), found.end(),
                          [&](const Found& a, const Found& b) { return key(a) == key(b); }),
              found.end());
  for (size_t i = 0; i < found.size() && i < static_cast<size_t>(std::max(capacity, 0)); ++i) {
    const Found& f = found[i];
    locks[i] = KordinLock{f.start, f.end == kToTheEnd ? 0 : f.end - f.start, f.kind, f.whole_file,
                          f.pid};
  }
  return static_cast<int32_t>(found.size());
}
