// Several programs on one indexed table for a while, every answer checked: seeks of the key a
// record carries now, seeks of a record's fixed prefix, walks in key order, moves to either
// end, and re-keys of the records each program owns, in lock mode 1, 2 or both mixed.
//
//   sharing_stress [--seconds S] [--processes P] [--locks mixed|1|2|compare] [--folder DIR]...
//                  [--strict]
//
// Given more than one --folder (mounts of one network volume on different clients), the table
// lives in the first and the programs open it through each folder in turn, two by two, so that
// every folder has programs of both lock modes.
//
// Record r's key is "R" + r (4 digits, fixed) + a version (6 digits), its VAL field the same
// version. Versions only grow, and each record has one writer, which says which version it
// begins to write and publishes it once written and unlocked. So a seek of the published key
// finds record r, unless the owner has begun another version since; a record is never older
// than the index entry that found it (in lock mode 1, it is exactly that entry's, the record
// being locked); walks see the prefixes in order. Exits 1 on any wrong answer, any failure without
// an error, or any error but a lock that stayed busy for the whole retry time (with --strict,
// on that too).
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "kordin.h"

namespace {

constexpr int kRecords = 400;
constexpr int kKeyLength = 11;
constexpr int kRetrySeconds = 10;
constexpr int kFileLockError = 610;

struct Shared {
  std::atomic<uint32_t> latest[kRecords + 1];   // the version each record was last written with
  std::atomic<uint32_t> started[kRecords + 1];  // the version being written, set before the write
  std::atomic<uint64_t> operations;
  std::atomic<uint64_t> wrong;
  std::atomic<uint64_t> silent;  // failed without an error
  std::atomic<uint64_t> busy;    // 610 after the whole retry time
  std::atomic<uint64_t> errors;  // any other error
  std::atomic<int> reported;
  char first_wrong[512];
};

Shared* g_shared = nullptr;
bool g_strict = false;  // a lock busy for the whole retry time fails the run

std::string prefix(int record) {
  char text[8];
  std::snprintf(text, sizeof text, "R%04d", record % 10000);
  return text;
}

std::string key(int record, uint32_t version) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%06u", prefix(record).c_str(), version % 1000000);
  return text;
}

void wrong(const std::string& what) {
  g_shared->wrong++;
  if (g_shared->reported.exchange(1) == 0) {
    std::snprintf(g_shared->first_wrong, sizeof g_shared->first_wrong, "%s", what.c_str());
  }
}

// After a failed call: the error it reported, counted; a failure without one is silent.
void failed(const char* what) {
  uint8_t record[326] = {};
  if (KDERRORTEST(record) == 0) {
    g_shared->silent++;
    wrong(std::string(what) + " failed without an error");
    return;
  }
  const int number = record[0] | (record[1] << 8);
  if (number == kFileLockError) {
    g_shared->busy++;
  } else {
    g_shared->errors++;
    wrong(std::string(what) + " reported error " + std::to_string(number));
  }
}

struct Worker {
  int number;
  int processes;
  int16_t lock_mode;
  int16_t index;
  std::mt19937 random;

  std::string field(const char* name) { return reinterpret_cast<const char*>(KDFIELDTRIM(name)); }

  // The current record against the index entry that found it: the same record and prefix, the
  // record's key and VAL of one version, not older than the entry's (in lock mode 1 the same).
  bool check_current(const char* what) {
    const auto* item = static_cast<const uint8_t*>(VBNTXKEY(static_cast<int16_t>(index - 1)));
    const int record = KDRECNO();
    const std::string name = field("NAME");
    const std::string val = field("VAL");
    if (item == nullptr) return wrong(std::string(what) + ": no current key"), false;
    const uint32_t entry_record =
        item[4] | (item[5] << 8) | (item[6] << 16) | (uint32_t{item[7]} << 24);
    const std::string entry(reinterpret_cast<const char*>(item + 8), kKeyLength);
    const std::string detail = std::string(what) + ": record " + std::to_string(record) + " " +
                               name + "/" + val + " found by " + std::to_string(entry_record) +
                               " " + entry;
    if (static_cast<int>(entry_record) != record || name.size() != kKeyLength ||
        name.compare(0, 5, prefix(record)) != 0 || entry.compare(0, 5, name, 0, 5) != 0 ||
        name.substr(5) != val) {
      return wrong(detail), false;
    }
    const uint32_t shown = static_cast<uint32_t>(std::stoul(val));
    const uint32_t found = static_cast<uint32_t>(std::stoul(entry.substr(5)));
    if (shown < found || (lock_mode == 1 && shown != found)) return wrong(detail), false;
    return true;
  }

  void seek_published() {
    const int record = 1 + static_cast<int>(random() % kRecords);
    const uint32_t version = g_shared->latest[record].load();
    const std::string k = key(record, version);
    const int16_t found = KDSEEK(k.c_str());
    if (found == -1) {
      check_current("seek");
      return;
    }
    // Not found: right only when the owner has begun to re-key the record since.
    if (g_shared->started[record].load() == version) failed(("seek of " + k).c_str());
  }

  void seek_prefix() {
    const int record = 1 + static_cast<int>(random() % kRecords);
    if (KDSEEK(prefix(record).c_str()) != -1) return failed("prefix seek");
    if (KDRECNO() != record)
      return wrong("prefix seek of " + prefix(record) + " landed on " + std::to_string(KDRECNO()));
    check_current("prefix seek");
  }

  void walk() {
    const int start = 1 + static_cast<int>(random() % kRecords);
    if (start == 1 ? KDTOP() != -1 : KDSEEK(prefix(start).c_str()) != -1)
      return failed("walk start");
    int previous = KDRECNO();
    if (!check_current("walk start")) return;
    for (int step = 0; step < 12 && previous < kRecords; ++step) {
      if (KDSKIP(1) != -1) return failed("skip");
      if (KDRECNO() != previous + 1) {
        return wrong("skip from " + std::to_string(previous) + " to " + std::to_string(KDRECNO()));
      }
      if (!check_current("skip")) return;
      previous = KDRECNO();
    }
  }

  void bottom() {
    if (KDBOTTOM() != -1) return failed("bottom");
    if (KDRECNO() != kRecords) return wrong("bottom on " + std::to_string(KDRECNO()));
    check_current("bottom");
  }

  void rekey_own() {
    int record = 1 + static_cast<int>(random() % kRecords);
    record -= (record - 1) % processes;
    record += number;
    if (record > kRecords) record -= processes;
    if (record < 1) return;
    if (KDGO(record) != -1) return failed("go");
    const uint32_t version = g_shared->latest[record].load() + 1;
    g_shared->started[record].store(version);
    KDREPLSTRING("NAME", key(record, version).c_str());
    KDREPLSTRING("VAL", key(record, version).substr(5).c_str());
    if (KDWRITE() != -1) return failed("write");
    // The index reaches the file when its lock is released.
    if (KDUNLOCK() != -1) return failed("unlock");
    g_shared->latest[record].store(version);
  }

  int run(const std::string& table, const std::string& ntx, double seconds) {
    KDSETERRORMETHOD(1);
    KDSETSTRING(1);
    KDSETLOCKS(lock_mode == 1 ? 1 : 0);
    KDLOCKRETRY(0, kRetrySeconds);
    if (KDUSEDBF(table.c_str()) == 0) return 2;
    index = KDUSENTX(ntx.c_str());
    if (index <= 0) return 2;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      const unsigned choice = random() % 100;
      if (choice < 30) {
        seek_published();
      } else if (choice < 45) {
        seek_prefix();
      } else if (choice < 60) {
        walk();
      } else if (choice < 65) {
        bottom();
      } else {
        rekey_own();
      }
      g_shared->operations++;
    }
    KDCLOSEALL();
    return 0;
  }
};

bool make_table(const std::string& table, const std::string& ntx) {
  const bool written = kordin::bench::write_bench_table(
      table, {{"NAME", 'C', kKeyLength}, {"VAL", 'C', 6}}, kRecords, [](int i, char* bytes) {
        const std::string k = key(i + 1, 0);
        std::memcpy(bytes, k.data(), kKeyLength);
        std::memcpy(bytes + kKeyLength, k.data() + 5, 6);
      });
  if (!written || KDUSEDBF(table.c_str()) == 0) return false;
  const bool indexed = KDCREATENTX(ntx.c_str(), "NAME") > 0;
  KDCLOSEALL();
  return indexed;
}

// The index agrees with the table, and every record carries the version last published.
bool final_check(const std::string& table, const std::string& ntx) {
  if (KDUSEDBF(table.c_str()) == 0) return false;
  const int16_t number = KDUSENTX(ntx.c_str());
  bool sound = number > 0 && KDTESTNTX(number) == -1;
  for (int r = 1; sound && r <= kRecords; ++r) {
    sound = KDSEEK(key(r, g_shared->latest[r].load()).c_str()) == -1 && KDRECNO() == r;
  }
  KDCLOSEALL();
  return sound;
}

struct RunResult {
  double per_second = 0;
  bool clean = false;
};

RunResult run(const std::vector<std::string>& folders, const char* mode, int processes,
               double seconds) {
  std::memset(static_cast<void*>(g_shared), 0, sizeof *g_shared);
  const std::string table = folders[0] + "/STRESS.DBF";
  const std::string ntx = folders[0] + "/STRESS.NTX";
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  if (!make_table(table, ntx)) {
    std::fprintf(stderr, "sharing_stress: cannot create %s\n", table.c_str());
    return {};
  }
  const auto started = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int w = 0; w < processes; ++w) {
    const int16_t lock_mode = std::strcmp(mode, "mixed") == 0
                                  ? (w % 2 == 0 ? 1 : 2)
                                  : static_cast<int16_t>(std::atoi(mode));
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const std::string& folder = folders[static_cast<size_t>(w / 2) % folders.size()];
      Worker worker{w, processes, lock_mode, 0, std::mt19937(static_cast<unsigned>(getpid()))};
      _exit(worker.run(folder + "/STRESS.DBF", folder + "/STRESS.NTX", seconds));
    }
    children.push_back(child);
  }
  bool started_all = true;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    started_all = started_all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const bool sound = final_check(table, ntx);
  const Shared& s = *g_shared;
  RunResult result;
  result.per_second = static_cast<double>(s.operations.load()) / elapsed;
  result.clean = started_all && sound && s.wrong == 0 && s.silent == 0 && s.errors == 0 &&
                 (!g_strict || s.busy == 0);
  std::printf(
      "lock mode %-5s %d processes %.1f s: %llu operations, %.0f a second; wrong %llu, "
      "silent failures %llu, busy %llu, other errors %llu; index %s\n",
      mode, processes, elapsed, static_cast<unsigned long long>(s.operations.load()),
      result.per_second, static_cast<unsigned long long>(s.wrong.load()),
      static_cast<unsigned long long>(s.silent.load()),
      static_cast<unsigned long long>(s.busy.load()),
      static_cast<unsigned long long>(s.errors.load()), sound ? "sound" : "NOT SOUND");
  if (s.wrong > 0) std::printf("  first wrong answer: %s\n", s.first_wrong);
  std::error_code ignored;
  std::filesystem::remove(table, ignored);
  std::filesystem::remove(ntx, ignored);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  int processes = 8;
  std::string locks = "mixed";
  std::vector<std::string> folders;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--strict") {
      g_strict = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) break;
    if (option == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (option == "--processes")
      processes = std::max(2, std::atoi(argv[i + 1]));
    else if (option == "--locks")
      locks = argv[i + 1];
    else if (option == "--folder")
      folders.push_back(argv[i + 1]);
  }
  const bool own_folder = folders.empty();
  if (own_folder) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kdstressXXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return 2;
    folders.push_back(pattern);
  }
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 2;
  g_shared = static_cast<Shared*>(memory);
  bool clean = true;
  if (locks == "compare") {
    const RunResult mixed = run(folders, "mixed", processes, seconds);
    const RunResult second = run(folders, "2", processes, seconds);
    clean = mixed.clean && second.clean;
    std::printf("mixed lock modes reach %.0f%% of lock mode 2 alone\n",
                second.per_second > 0 ? 100 * mixed.per_second / second.per_second : 0.0);
  } else {
    clean = run(folders, locks.c_str(), processes, seconds).clean;
  }
  if (own_folder) std::filesystem::remove_all(folders[0]);
  return clean ? 0 : 1;
}
