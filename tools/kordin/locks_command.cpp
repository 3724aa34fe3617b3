// kordin locks: the locks other programs hold on a table, its memo file and an index, each
// named by what it means in the engine's locking (doc/formats/dbf.md).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command.h"
#include "kordin_locks.h"

namespace kordin_tool {

namespace {

constexpr int64_t kBase = 1000000000;             // record n is locked at kBase + n
constexpr int64_t kShareModeByte = int64_t{1} << 62;  // the share mode off a local disk

enum class FileRole { table, memo, index };

std::string share_mode(const KordinLock& lock) {
  return lock.kind == KORDIN_LOCK_EXCLUSIVE ? "the share mode of an exclusive open"
                                            : "the share mode of a shared open";
}

std::string records(int64_t first, int64_t last) {
  return first == last ? "record " + std::to_string(first)
                       : "records " + std::to_string(first) + " to " + std::to_string(last);
}

// What a lock of the table, memo or index means.
std::string meaning(const KordinLock& lock, FileRole role) {
  if (lock.whole_file != 0 || (lock.start == kShareModeByte && lock.length == 1)) {
    return share_mode(lock);
  }
  const int64_t end = lock.length == 0 ? INT64_MAX : lock.start + lock.length;
  if (role == FileRole::index && lock.start == kBase && end == kBase + 1) return "the index lock";
  if (role == FileRole::table && lock.start >= kBase && end <= 2 * kBase) {
    if (lock.start == kBase && end == 2 * kBase) return "the whole file";
    if (lock.start == kBase) {
      return end == kBase + 1 ? "the append lock"
                              : "the append lock and " + records(1, end - kBase - 1);
    }
    return records(lock.start - kBase, end - kBase - 1);
  }
  if (role == FileRole::table && lock.start == kBase + 1 && lock.length == kBase) {
    return "the whole file (from record 1)";
  }
  return "bytes " + std::to_string(lock.start) +
         (lock.length == 0 ? " to the end" : " to " + std::to_string(end - 1)) +
         " (not one of this engine's locks)";
}

// Prints the locks of one file; false when it cannot be looked at.
bool print_locks(const std::string& path, FileRole role) {
  std::vector<KordinLock> locks(64);
  int32_t count = kordin_list_locks(path.c_str(), locks.data(), static_cast<int32_t>(locks.size()));
  if (count > static_cast<int32_t>(locks.size())) {
    locks.resize(static_cast<size_t>(count));
    count = kordin_list_locks(path.c_str(), locks.data(), count);
  }
  if (count < 0) {
    std::fprintf(stderr, "kordin: cannot open %s\n", path.c_str());
    return false;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  if (count == 0) {
    std::printf("%s: no locks held\n", name.c_str());
    return true;
  }
  std::printf("%s:\n", name.c_str());
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(locks.size()); ++i) {
    const KordinLock& lock = locks[static_cast<size_t>(i)];
    std::printf("  %-40s %-9s", meaning(lock, role).c_str(),
                lock.kind == KORDIN_LOCK_EXCLUSIVE ? "exclusive" : "shared");
    if (lock.pid > 0) {
      std::printf("  held by process %d", static_cast<int>(lock.pid));
    } else {
      std::printf("  held");
    }
    std::printf("\n");
  }
  return true;
}

// The table's memo file beside it (.dbt in either letter case), empty when there is none.
std::string memo_beside(const std::string& table) {
  std::filesystem::path path(table);
  for (const char* extension : {".dbt", ".DBT"}) {
    path.replace_extension(extension);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) return path.string();
  }
  return {};
}

}  // namespace

int run_locks(const Invocation& invocation) {
  const std::string table = invocation.at(0);
  bool ok = print_locks(table, FileRole::table);
  const std::string memo = memo_beside(table);
  if (ok && !memo.empty()) ok = print_locks(memo, FileRole::memo);
  if (ok && invocation.has("index")) ok = print_locks(invocation.value("index"), FileRole::index);
  return ok ? 0 : 1;
}

}  // namespace kordin_tool
