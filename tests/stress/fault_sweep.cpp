// Failing disks under every write operation: each operation runs in its own process on a
// table that lies on a file system failing one chosen call (faultfs.c: the Nth write, fsync,
// read, truncate or rename, with EIO, ENOSPC or EROFS, or half a write stored), and on a small
// tmpfs filled to a margin. After each run a fresh process opens the table from the folder
// beneath and checks it against what the operation reported:
//
//   - nothing reported written is lost, and no failure was reported as success (a pack, zap
//     or range removal that says it succeeded removed its records; one that failed left the
//     table as it was or finished it);
//   - every memo reads its own text;
//   - every index opens and passes the index test, walks every record and finds every key, or
//     is reported bad; none is silently wrong;
//   - a copy that failed left no target table behind.
//
//   fault_sweep --faultfs PATH [--sample] [--only OP] [--folder F]
//
// --sample runs a few calls of each operation (the test suite's run); without it every call
// up to the 40th is failed in turn. Prints the figures per operation; exits 1 on any
// violation, 77 when neither FUSE nor tmpfs can be started (1 under CI=true, where both must be:
// tests/support/services.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kordin.h"
#include "tests/stress/memo_texts.h"
#include "tests/support/services.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 60;        // in the table every run starts from
constexpr int kSourceRecords = 20;  // in the table appended from
constexpr int kFirstRemoved = 11, kLastRemoved = 20;
constexpr int kAppends = 12;
constexpr int kMemoWrites = 8;
constexpr int kFullSweepCalls = 40;

const char* const kIndexes[2][2] = {{"ID.NTX", "ID"}, {"TAIL.NTX", "RIGHT(ID, 3) + LEFT(ID, 2)"}};

std::string str(KDSTR value) { return reinterpret_cast<const char*>(value); }

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string record_id(char prefix, int n) {
  char id[16];
  std::snprintf(id, sizeof id, "%c%06d", prefix, n);
  return id;
}

bool deleted_in_template(int n) { return n % 6 == 0; }

using kordin::stress::memo_text;
using kordin::stress::memo_version;

// Whether an error is waiting in the silent error record (and takes it).
bool error_pending() {
  char record[326];
  return KDERRORTEST(record) != 0;
}

void quiet_engine() {
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  KDSETMETERS(0);
  KDLOCKRETRY(0, 1);
}

// ---- The tables every run starts from ----

void fill_table(const char* name, char prefix, int records, bool with_deleted) {
  const char fields[] = "ID        C01000NOTES     M01000";
  KDCREATEDBF(name, 2, fields);
  KDUSEDBF(name);
  for (int n = 1; n <= records; ++n) {
    const std::string id = record_id(prefix, n);
    KDAPPENDBLANK();
    KDREPLSTRING("ID", id.c_str());
    if (with_deleted && deleted_in_template(n)) KDDELETEREC();
    KDWRITE();
    KDREPLMEMO("NOTES", memo_text(id, 0).c_str());
  }
}

void make_template(const fs::path& folder) {
  fs::create_directories(folder);
  fs::current_path(folder);
  quiet_engine();
  fill_table("SOURCE.DBF", 'S', kSourceRecords, false);
  KDCLOSEALL();
  fill_table("FAULTS.DBF", 'R', kRecords, true);
  for (const auto& index : kIndexes) KDCREATENTX(index[0], index[1]);
  KDCLOSEALL();
}

// ---- The operations, each in its own process with the table's folder current ----

// What an operation said: the ids it reported written ("W id") or failed ("F id"), and the
// result of a whole-table operation ("R 1" success, "R 0" failure).
struct Said {
  std::set<std::string> written, failed;
  int result = -1;
};

using Operation = std::function<void(std::ostream&)>;

void say_result(std::ostream& out, bool ok) { out << "R " << (ok ? 1 : 0) << "\n" << std::flush; }

// The table and its indexes, as a program opens them before it writes: false when any of
// them did not open (the program writes nothing then).
bool open_table(bool exclusive) {
  if ((exclusive ? KDUSEDBFEX("FAULTS.DBF") : KDUSEDBF("FAULTS.DBF")) == 0) return false;
  for (const auto& index : kIndexes) {
    if (KDUSENTX(index[0]) == 0 || error_pending()) return KDCLOSEALL(), false;
  }
  return true;
}

void appends(std::ostream& out, bool exclusive) {
  if (!open_table(exclusive)) return;
  for (int i = 1; i <= kAppends; ++i) {
    const std::string id = record_id('A', i);
    bool ok = KDAPPENDBLANK() != 0;
    ok = ok && (KDREPLSTRING("ID", id.c_str()), KDWRITE() != 0);
    ok = ok && KDREPLMEMO("NOTES", memo_text(id, 0).c_str()) != 0;
    out << (ok ? "W " : "F ") << id << "\n" << std::flush;
  }
  KDCLOSEALL();
}

void memo_writes(std::ostream& out) {
  if (!open_table(false)) return;
  for (int n = 1; n <= kMemoWrites; ++n) {
    const std::string id = record_id('R', n);
    // A record that could not be read is not written: the program stays where it was.
    const bool ok = KDGO(n) == -1 && KDREPLMEMO("NOTES", memo_text(id, 1).c_str()) != 0;
    out << (ok ? "W " : "F ") << id << "\n" << std::flush;
  }
  KDCLOSEALL();
}

void whole_table(std::ostream& out, bool exclusive, const std::function<bool()>& run) {
  if (!open_table(exclusive)) return say_result(out, false);
  const bool ok = run();
  KDCLOSEALL();
  say_result(out, ok);
}

const std::map<std::string, Operation>& operations() {
  static const std::map<std::string, Operation> kOperations = {
      {"append", [](std::ostream& out) { appends(out, false); }},
      {"append_exclusive", [](std::ostream& out) { appends(out, true); }},
      {"memo", memo_writes},
      {"create_index", [](std::ostream& out) {
         whole_table(out, false, [] { return KDCREATENTX("NEW.NTX", "ID") != 0; });
       }},
      {"reindex", [](std::ostream& out) { whole_table(out, false, [] { return KDREINDEX() != 0; }); }},
      {"pack", [](std::ostream& out) { whole_table(out, true, [] { return KDPACK(0) != 0; }); }},
      {"zap", [](std::ostream& out) { whole_table(out, true, [] { return KDZAP() != 0; }); }},
      {"delete_range", [](std::ostream& out) {
         whole_table(out, true, [] { return KDDELETERANGE(kFirstRemoved, kLastRemoved) != 0; });
       }},
      {"copy", [](std::ostream& out) { whole_table(out, false, [] { return KDCOPY("OUT.DBF") != 0; }); }},
      {"append_from", [](std::ostream& out) {
         whole_table(out, false, [] { return KDAPPENDFROM("SOURCE.DBF") != 0; });
       }},
  };
  return kOperations;
}

int run_operation(const std::string& name, const std::string& report) {
  alarm(30);  // an operation that hangs is a fault of its own: the check sees a killed run
  quiet_engine();
  std::ofstream out(report);
  operations().at(name)(out);
  return 0;
}

// ---- The check, in a fresh process on the folder beneath ----

Said read_said(const std::string& report) {
  Said said;
  std::ifstream in(report);
  std::string kind, value;
  while (in >> kind >> value) {
    if (kind == "W") said.written.insert(value);
    if (kind == "F") said.failed.insert(value);
    if (kind == "R") said.result = std::atoi(value.c_str());
  }
  return said;
}

struct Row {
  std::string id;
  bool deleted = false;
  int memo = -1;  // version; -1 none, -2 not a whole text of its own
};

class Check {
 public:
  // `refused_from_then_on`: the disk refused every write from the fault on.
  Check(std::string operation, Said said, bool refused_from_then_on)
      : op_(std::move(operation)), said_(std::move(said)), refused_from_then_on_(refused_from_then_on) {}

  // Prints one line per finding: "V text" violations, "B name" indexes reported bad.
  void run() {
    quiet_engine();
    if (KDUSEDBF("FAULTS.DBF") == 0) return violation("the table does not open");
    read_rows();
    check_rows();
    check_indexes();
    KDCLOSEALL();
    if (op_ == "copy") check_copy();
  }

 private:
  void violation(const std::string& what) { std::printf("V %s\n", what.c_str()); }

  void read_rows() {
    for (int32_t n = 1; n <= KDNUMRECS(); ++n) {
      KDGO(n);
      Row row{trim(str(KDFIELD("ID"))), KDDELETED() != 0, -1};
      std::string memo = str(KDMEMOREAD("NOTES", 0));
      error_pending();
      if (memo != " " && !memo.empty()) row.memo = std::max(memo_version(row.id, memo), -2);
      rows_.push_back(row);
    }
  }

  // The template's records from `from` on, as they should stand: live ones, and deleted ones
  // unless `packed`.
  std::vector<std::string> template_ids(bool packed, bool cut_range) const {
    std::vector<std::string> ids;
    for (int n = 1; n <= kRecords; ++n) {
      if (packed && deleted_in_template(n)) continue;
      if (cut_range && n >= kFirstRemoved && n <= kLastRemoved) continue;
      ids.push_back(record_id('R', n));
    }
    return ids;
  }

  std::vector<std::string> ids_found() const {
    std::vector<std::string> ids;
    for (const Row& row : rows_) ids.push_back(row.id);
    return ids;
  }

  // The whole-table operations: the table as it was, or as the operation leaves it; a result
  // of success allows only the latter.
  void check_whole(const std::vector<std::string>& after) {
    const std::vector<std::string> found = ids_found();
    const std::vector<std::string> before = template_ids(false, false);
    if (said_.result < 0) return violation("the operation ended without a result");
    if (said_.result == 1 && found != after) {
      violation("reported success, but the table holds " + std::to_string(found.size()) + " records");
    } else if (said_.result == 0 && found != before && found != after) {
      violation("reported failure, and the table holds " + std::to_string(found.size()) +
                " records, neither the old nor the new state");
    }
  }

  void check_rows() {
    std::map<std::string, int> seen;
    for (const Row& row : rows_) {
      ++seen[row.id];
      if (row.memo == -2) violation(row.id + " reads another memo");
      const bool template_row = row.id.size() == 7 && row.id[0] == 'R';
      if (template_row && row.memo < 0) violation(row.id + " lost its memo");
      if (op_ == "memo" && said_.written.count(row.id) && row.memo != 1) {
        violation(row.id + ": a memo reported written is not");
      }
    }
    for (const auto& [id, n] : seen) {
      if (n > 1 && !id.empty()) violation(id + " appears " + std::to_string(n) + " times");
    }
    if (op_ == "append" || op_ == "append_exclusive") {
      for (const std::string& id : said_.written) {
        if (!seen.count(id)) violation(id + " reported written is lost");
      }
      for (const Row& row : rows_) {
        if (row.memo < 0 && said_.written.count(row.id)) violation(row.id + " lost its memo");
      }
      check_template_kept();
    } else if (op_ == "pack") {
      check_whole(template_ids(true, false));
    } else if (op_ == "zap") {
      check_whole({});
    } else if (op_ == "delete_range") {
      check_whole(template_ids(false, true));
    } else if (op_ == "append_from") {
      std::vector<std::string> after = template_ids(false, false);
      for (int n = 1; n <= kSourceRecords; ++n) after.push_back(record_id('S', n));
      if (said_.result == 1 && ids_found() != after) violation("reported success, but the records are not all there");
      check_template_kept();
    } else {
      check_template_kept();
    }
  }

  void check_template_kept() {
    const std::vector<std::string> before = template_ids(false, false);
    const std::vector<std::string> found = ids_found();
    if (found.size() < before.size() || !std::equal(before.begin(), before.end(), found.begin())) {
      violation("the table's first " + std::to_string(kRecords) + " records changed");
    }
  }

  void check_indexes() {
    std::vector<std::string> names = {kIndexes[0][0], kIndexes[1][0]};
    if (op_ == "create_index" && (said_.result == 1 || fs::exists("NEW.NTX"))) names.push_back("NEW.NTX");
    for (const std::string& name : names) {
      if (!fs::exists(name)) {
        violation(name + " is gone");
        continue;
      }
      error_pending();
      const int16_t number = KDUSENTX(name.c_str());
      if (number <= 0 || error_pending()) {
        std::printf("B %s\n", name.c_str());
        continue;
      }
      // An index that opens without a word is trusted by every program: it must be sound.
      // Only a disk that refused every write from the fault on can leave one stale, not even
      // its mark written: the entries of the records the operation wrote last were still held
      // in memory (index pages are written when the index lock is given up, at the next call,
      // which then reports the failure). It may lack those, and nothing else.
      if (KDTESTNTX(number) == 0) {
        error_pending();
        if (refused_from_then_on_ && stale_only_for_written(number)) {
          std::printf("S %s\n", name.c_str());
        } else {
          violation(name + " opens as sound but fails the index test");
        }
        continue;
      }
      check_walk(number, name);
    }
  }

  void check_walk(int16_t number, const std::string& name) {
    KDSELECTNTX(number);
    int32_t walked = 0;
    for (KDTOP(); !KDEOF() && walked <= KDNUMRECS(); KDSKIP(1)) ++walked;
    if (walked != KDNUMRECS()) {
      violation(name + " walks " + std::to_string(walked) + " of " + std::to_string(KDNUMRECS()) + " records");
    }
    if (name == "TAIL.NTX") return;
    for (const Row& row : rows_) {
      if (row.id.empty()) continue;
      if (KDSEEK(row.id.c_str()) == 0 || trim(str(KDFIELD("ID"))) != row.id) {
        violation(name + " does not find " + row.id);
        break;
      }
    }
    error_pending();
  }

  void check_copy() {
    const bool there = fs::exists("OUT.DBF") || fs::exists("OUT.DBT");
    if (said_.result != 1) {
      if (there) violation("a failed copy left a partial target");
      return;
    }
    if (KDUSEDBF("OUT.DBF") == 0) return violation("the copy does not open");
    const std::vector<std::string> live = template_ids(true, false);
    if (KDNUMRECS() != static_cast<int32_t>(live.size())) violation("the copy holds the wrong records");
    for (int32_t n = 1; n <= KDNUMRECS() && n <= static_cast<int32_t>(live.size()); ++n) {
      KDGO(n);
      const std::string id = trim(str(KDFIELD("ID")));
      if (id != live[static_cast<size_t>(n - 1)] || memo_version(id, str(KDMEMOREAD("NOTES", 0))) != 0) {
        violation("the copy's record " + std::to_string(n) + " is wrong");
        break;
      }
    }
    KDCLOSEALL();
  }

  // Every entry of the index leads to its record, and the records without one are those the
  // operation wrote (not the table's own).
  bool stale_only_for_written(int16_t number) {
    KDSELECTNTX(number);
    std::set<int32_t> walked;
    for (KDTOP(); !KDEOF() && walked.size() <= rows_.size(); KDSKIP(1)) {
      if (KDRECNO() < 1 || KDRECNO() > KDNUMRECS() || !walked.insert(KDRECNO()).second) return false;
    }
    error_pending();
    for (int32_t n = 1; n <= static_cast<int32_t>(rows_.size()); ++n) {
      const std::string& id = rows_[static_cast<size_t>(n - 1)].id;
      const bool written_now = n > kRecords && (id.empty() || said_.failed.count(id) || said_.written.count(id) ||
                                                 id[0] == 'S');
      if (!walked.count(n) && !written_now) return false;
    }
    return true;
  }

  std::string op_;
  Said said_;
  bool refused_from_then_on_;
  std::vector<Row> rows_;
};

int run_check(const std::string& operation, const std::string& report, bool refused_from_then_on) {
  alarm(30);
  Check(operation, read_said(report), refused_from_then_on).run();
  return 0;
}

// ---- The parent: mounts, runs, checks, counts ----

int run_self(const std::vector<std::string>& args, const fs::path& folder, std::string* out = nullptr) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], 1);
    ::chdir(folder.c_str());
    std::vector<char*> argv;
    static std::string self = "fault_sweep";
    argv.push_back(self.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(4);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Fault {
  std::string name, op;
  int error;
  bool sticky;
};

const std::vector<Fault>& faults() {
  static const std::vector<Fault> kFaults = {
      {"write EIO", "write", 5, false},       {"write ENOSPC on", "write", 28, true},
      {"write EROFS on", "write", 30, true},  {"half write", "half", 0, false},
      {"fsync EIO", "fsync", 5, false},       {"read EIO", "read", 5, false},
      {"truncate EIO", "truncate", 5, false}, {"rename EIO", "rename", 5, false},
  };
  return kFaults;
}

struct Figures {
  int runs = 0, violations = 0, bad = 0, failed = 0, stale = 0;
};

class Sweep {
 public:
  Sweep(fs::path folder, std::string faultfs) : root_(std::move(folder)), faultfs_(std::move(faultfs)) {}

  bool make_template() {
    std::string ignored;
    return run_self({"--template", (root_ / "template").string()}, root_, &ignored) == 0;
  }

  // One run: a fresh copy of the template under the fault, the operation, the check.
  void run(const std::string& operation, const Fault& fault, long nth, long* calls) {
    const fs::path backing = root_ / "b", mount = root_ / "m";
    fresh_copy(backing);
    fs::create_directories(mount);
    const pid_t server = mount_faultfs(backing, mount, fault, nth);
    if (server < 0) return;
    const std::string report = (root_ / "said").string();
    std::string ignored;
    run_self({"--run", operation, report}, mount, &ignored);
    unmount(mount, server);
    if (calls) *calls = read_calls(backing);
    check(operation, backing, report, fault.name + " at " + std::to_string(nth), fault.sticky && nth > 0);
  }

  // A run on the tmpfs filled up to `margin` free bytes.
  void run_full(const std::string& operation, long margin) {
    const fs::path mount = root_ / "t";
    const fs::path filler = mount / "filler";
    fs::remove_all(mount);
    fs::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=2m") != 0) return;
    copy_template(mount);
    fill_to(filler, margin);
    const std::string report = (root_ / "said").string();
    std::string ignored;
    run_self({"--run", operation, report}, mount, &ignored);
    fs::remove(filler);
    check(operation, mount, report, "disk full at " + std::to_string(margin));
    ::umount2(mount.c_str(), MNT_DETACH);  // detached even while a helper still looks in
  }

  bool fuse_works() {
    const fs::path backing = root_ / "b", mount = root_ / "m";
    fresh_copy(backing);
    fs::create_directories(mount);
    const pid_t server = mount_faultfs(backing, mount, faults()[0], 0);
    if (server < 0) return false;
    unmount(mount, server);
    return true;
  }

  bool tmpfs_works() {
    const fs::path mount = root_ / "t";
    fs::create_directories(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=2m") != 0) return false;
    ::umount2(mount.c_str(), MNT_DETACH);
    return true;
  }

  std::map<std::string, Figures>& figures() { return figures_; }

 private:
  void copy_template(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(root_ / "template")) {
      if (entry.path().filename() == "win.ini") continue;
      fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }

  void fresh_copy(const fs::path& backing) {
    fs::remove_all(backing);
    fs::create_directories(backing);
    copy_template(backing);
  }

  void fill_to(const fs::path& filler, long margin) {
    struct statvfs st;
    if (::statvfs(filler.parent_path().c_str(), &st) != 0) return;
    const long free_bytes = static_cast<long>(st.f_bavail * st.f_frsize);
    const long size = std::max(0L, free_bytes - margin);
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(4096, 'x');
    for (long done = 0; done < size;) {
      const ssize_t n = ::write(fd, block.data(), static_cast<size_t>(std::min<long>(4096, size - done)));
      if (n <= 0) break;
      done += n;
    }
    ::close(fd);
  }

  pid_t mount_faultfs(const fs::path& backing, const fs::path& mount, const Fault& fault, long nth) {
    struct stat parent_status;
    ::stat(root_.c_str(), &parent_status);
    const pid_t server = ::fork();
    if (server == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const std::string n = std::to_string(nth), error = std::to_string(fault.error);
      std::vector<const char*> argv = {faultfs_.c_str(), backing.c_str(), mount.c_str(), fault.op.c_str(),
                                       n.c_str(), error.c_str()};
      if (fault.sticky) argv.push_back("sticky");
      argv.push_back(nullptr);
      ::execv(faultfs_.c_str(), const_cast<char**>(argv.data()));
      ::_exit(4);
    }
    for (int i = 0; i < 400; ++i) {
      struct stat status;
      if (::stat(mount.c_str(), &status) == 0 && status.st_dev != parent_status.st_dev) return server;
      int ended = 0;
      if (::waitpid(server, &ended, WNOHANG) == server) return -1;
      ::usleep(5000);
    }
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    return -1;
  }

  void unmount(const fs::path& mount, pid_t server) {
    const pid_t child = ::fork();
    if (child == 0) {
      execlp("fusermount3", "fusermount3", "-u", "-z", mount.c_str(), nullptr);
      ::_exit(4);
    }
    ::waitpid(child, nullptr, 0);
    ::waitpid(server, nullptr, 0);
  }

  long read_calls(const fs::path& backing) {
    std::ifstream in(backing.string() + ".calls");
    long calls = 0;
    in >> calls;
    return calls;
  }

  void check(const std::string& operation, const fs::path& folder, const std::string& report,
             const std::string& run, bool refused_from_then_on = false) {
    std::string out;
    std::vector<std::string> args = {"--check", operation, report};
    if (refused_from_then_on) args.push_back("--refused");
    const int code = run_self(args, folder, &out);
    Figures& f = figures_[operation];
    ++f.runs;
    const Said said = read_said(report);
    if (said.result == 0 || !said.failed.empty()) ++f.failed;
    std::istringstream lines(out);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
      if (line.rfind("V ", 0) == 0) {
        // The first finding of each run tells what went wrong; the rest follow from it.
        if (found++ == 0) std::fprintf(stderr, "%s, %s: %s\n", operation.c_str(), run.c_str(), line.c_str() + 2);
      } else if (line.rfind("B ", 0) == 0) {
        ++f.bad;
      } else if (line.rfind("S ", 0) == 0) {
        ++f.stale;
      }
    }
    if (found > 0) ++f.violations;
    if (code != 0) {
      ++f.violations;
      std::fprintf(stderr, "%s, %s: the check ended with %d\n", operation.c_str(), run.c_str(), code);
    }
  }

  fs::path root_;
  std::string faultfs_;
  std::map<std::string, Figures> figures_;
};

// The calls of an operation to fail: every one up to a bound, or a sample of them.
std::vector<long> points(long calls, bool sample) {
  std::vector<long> chosen;
  if (!sample) {
    for (long n = 1; n <= std::min<long>(calls, kFullSweepCalls); ++n) chosen.push_back(n);
    return chosen;
  }
  for (long n : {1L, 2L, calls / 2, calls}) {
    if (n >= 1 && n <= calls && std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
  }
  return chosen;
}

struct Options {
  std::string faultfs, only, folder;
  bool sample = false;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--sample") options.sample = true;
    if (i + 1 < argc && name == "--faultfs") options.faultfs = argv[++i];
    else if (i + 1 < argc && name == "--only") options.only = argv[++i];
    else if (i + 1 < argc && name == "--folder") options.folder = argv[++i];
  }
  return options;
}

int sweep(const Options& options) {
  const fs::path root = options.folder.empty()
                            ? fs::temp_directory_path() / ("fault_sweep." + std::to_string(::getpid()))
                            : fs::path(options.folder);
  fs::create_directories(root);
  setenv("KORDIN_WININI", (root / "win.ini").c_str(), 1);
  Sweep sweep(root, options.faultfs);
  if (!sweep.make_template()) {
    std::fprintf(stderr, "fault_sweep: the starting tables could not be made\n");
    return 2;
  }
  const bool fuse = !options.faultfs.empty() && sweep.fuse_works();
  const bool tmpfs = sweep.tmpfs_works();
  bool must_fail = false;
  for (const auto& [there, service, reason] :
       {std::tuple{fuse, "fault-injection FS", "faultfs cannot mount (no /dev/fuse or fusermount3)"},
        std::tuple{tmpfs, "tmpfs", "a tmpfs cannot be mounted here (mounting needs root)"}}) {
    if (there) continue;
    const kordin::testing::MissingService missing = kordin::testing::missing_service(service, reason);
    std::printf("%s\n", missing.message.c_str());
    must_fail = must_fail || missing.fails;
  }
  if (must_fail || (!fuse && !tmpfs)) {
    fs::remove_all(root);
    return must_fail ? 1 : 77;
  }
  const auto start = std::chrono::steady_clock::now();
  const long margins_sample[] = {0, 2048, 8192, 32768};
  const long margins_full[] = {0, 512, 1024, 2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152, 65536, 131072};
  for (const auto& [operation, run] : operations()) {
    if (!options.only.empty() && operation != options.only) continue;
    for (const Fault& fault : fuse ? faults() : std::vector<Fault>{}) {
      long calls = 0;
      Fault none = fault;
      sweep.run(operation, none, 0, &calls);
      for (long n : points(calls, options.sample)) sweep.run(operation, fault, n, nullptr);
    }
    if (!tmpfs) continue;
    if (options.sample) {
      for (long margin : margins_sample) sweep.run_full(operation, margin);
    } else {
      for (long margin : margins_full) sweep.run_full(operation, margin);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int violations = 0, runs = 0;
  for (const auto& [operation, f] : sweep.figures()) {
    std::printf("%-16s runs %4d  failures reported %4d  indexes reported bad %3d  left stale %3d  "
                "runs with violations %3d\n",
                operation.c_str(), f.runs, f.failed, f.bad, f.stale, f.violations);
    violations += f.violations;
    runs += f.runs;
  }
  std::printf("runs %d in %.1f s; runs with violations %d\n", runs, seconds, violations);
  if (options.folder.empty()) fs::remove_all(root);
  return violations == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--template") == 0) return make_template(argv[2]), 0;
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) return run_operation(argv[2], argv[3]);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--check") == 0) {
    return run_check(argv[2], argv[3], argc == 5 && std::strcmp(argv[4], "--refused") == 0);
  }
  return sweep(parse(argc, argv));
}
