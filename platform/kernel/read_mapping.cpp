#include "platform/kernel/read_mapping.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/prefetch.h"

namespace kordin::kernel {

namespace {

// A file grows this far under its mapping before reads past that go to the file again.
constexpr uint64_t kReservedBytes = uint64_t{1} << 32;

// The copy running on this thread, for the SIGBUS handler: where it reads, and where to go on
// when a page it reads is no longer in the file.
struct CopyGuard {
  sigjmp_buf resume;
  const char* low;
  const char* high;
};
__attribute__((tls_model("initial-exec"))) thread_local CopyGuard* t_copy = nullptr;

struct sigaction g_previous_bus_action;

void on_bus_error(int signal_number, siginfo_t* info, void* context) {
  CopyGuard* copy = t_copy;
  const char* at = static_cast<const char*>(info->si_addr);
  if (copy != nullptr && at >= copy->low && at < copy->high) siglongjmp(copy->resume, 1);
  // Not one of our copies: what would have happened without this handler.
  const struct sigaction& previous = g_previous_bus_action;
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal_number, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
  } else {
    // The faulting access runs again on return and now ends the program as it would have.
    ::signal(SIGBUS, SIG_DFL);
  }
}

void install_bus_error_handler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    // SA_NODEFER: leaving the handler by siglongjmp must not leave SIGBUS blocked.
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous_bus_action);
  });
}

// memcpy that fails instead of ending the program when a source page has left the file.
bool guarded_copy(void* to, const char* from, size_t bytes) {
  CopyGuard copy;
  copy.low = from;
  copy.high = from + bytes;
  if (sigsetjmp(copy.resume, 0) != 0) {
    t_copy = nullptr;
    return false;
  }
  t_copy = &copy;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, bytes);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copy = nullptr;
  return true;
}

}  // namespace

ReadMapping* ReadMapping::map(int fd, uint64_t reserve) {
  struct stat status;
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const auto file_size = static_cast<uint64_t>(status.st_size);
  const auto whole_pages = [page](uint64_t bytes) { return (bytes + page - 1) / page * page; };
  const uint64_t reserved =
      reserve != 0 ? whole_pages(reserve) : std::max(kReservedBytes, whole_pages(file_size));
  const uint64_t size = std::min(file_size, reserved);
  void* base = ::mmap(nullptr, reserved, PROT_READ, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return nullptr;
  install_bus_error_handler();
  return new ReadMapping(static_cast<const char*>(base), reserved, size);
}

void ReadMapping::unmap(ReadMapping* mapping) {
  if (mapping == nullptr) return;
  ::munmap(const_cast<char*>(mapping->base_), mapping->reserved_);
  delete mapping;
}

bool ReadMapping::read(int64_t offset, void* buffer, size_t bytes) {
  if (offset < 0) return false;
  const uint64_t end = static_cast<uint64_t>(offset) + bytes;
  if (end > size_.load(std::memory_order_relaxed)) return false;
  if (guarded_copy(buffer, base_ + offset, bytes)) return true;
  broken_.store(true, std::memory_order_relaxed);
  size_.store(0, std::memory_order_relaxed);
  return false;
}

void ReadMapping::prefetch(int64_t offset, size_t bytes) const {
  if (offset < 0) return;
  const auto first = static_cast<uint64_t>(offset);
  const uint64_t end = std::min(first + bytes, size_.load(std::memory_order_relaxed));
  if (end > first) base::prefetch_range(base_ + first, end - first);
}

void ReadMapping::note_end(uint64_t end) {
  if (broken_.load(std::memory_order_relaxed)) return;
  end = std::min(end, reserved_);
  uint64_t known = size_.load(std::memory_order_relaxed);
  while (end > known && !size_.compare_exchange_weak(known, end, std::memory_order_relaxed)) {
  }
}

void ReadMapping::note_cut(uint64_t size) {
  uint64_t known = size_.load(std::memory_order_relaxed);
  while (size < known && !size_.compare_exchange_weak(known, size, std::memory_order_relaxed)) {
  }
}

}  // namespace kordin::kernel
