// Kills at random moments: a child process works on one table (appends with memos, memo
// replacements, deletions, packs, reindexes, index creation) and is killed after a random
// delay; the parent then opens the table as the next program would and checks it against
// what the child said it had finished:
//
//   - no live record is lost, and none appears twice;
//   - every memo reads its own record's text, whole (the old text or the new one while a
//     replacement was under way), never another record's or a mix;
//   - a pack under way is all or nothing: the deleted records are all there or all gone;
//   - every index opens and passes the index test (or is reported bad), and every record is
//     found through it: no index is silently wrong. An index reported bad is rebuilt and the
//     operation the kill cut short is named; only one that writes the index in place (an
//     append's keys, a reindex) may leave one to rebuild;
//   - every child died of its kill, nothing else (a crash, an abort, a failed open), and the
//     children got work done.
//
// The child tells the parent through a pipe what it starts ("A id", "M id version", "D id",
// "P", "R", "C") and "E" when it is done, so the parent knows the one operation under way
// ("S" once the table and its indexes are open).
//
//   kill_loop [--kills N] [--seed S] [--max-delay-us U] [--folder F]
//
// Prints the figures; exits 1 on any violation.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kordin.h"
#include "tests/stress/memo_texts.h"

namespace {

const char* const kTable = "KILLS.DBF";
const char* const kIndexes[2][2] = {{"ID.NTX", "ID"}, {"TAIL.NTX", "RIGHT(ID, 2)"}};

std::string str(KDSTR value) { return reinterpret_cast<const char*>(value); }

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

using kordin::stress::memo_text;
using kordin::stress::memo_version;

void say(int fd, const std::string& line) {
  const std::string out = line + "\n";
  (void)!::write(fd, out.data(), out.size());
}

// ---- The child: works until it is killed. ----

int run_child(int report, unsigned seed, int first_id) {
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  KDSETMETERS(0);
  KDLOCKRETRY(0, 1);
  if (KDUSEDBF(kTable) != 1) return 3;
  for (const auto& index : kIndexes) KDUSENTX(index[0]);
  say(report, "S");
  std::mt19937 random(seed);
  int next_id = first_id;
  // Kills land where the time goes, mostly in packs: every other run sticks to record and
  // memo writes, every fourth to index builds, so that those are killed often too.
  const unsigned mode = seed % 4;
  for (;;) {
    const int32_t count = KDNUMRECS();
    unsigned pick = random() % 100;
    if (mode == 1 || mode == 3) pick = pick % 80;  // no pack, reindex or creation
    if (mode == 2 && count >= 60) pick = 88 + pick % 12;  // reindex and creation
    // Deletions and packs keep the table small; runs without packs then only rewrite it.
    if (count > 400) pick = mode % 2 == 0 ? (random() % 4 == 0 ? 85 : 70) : 32 + pick % 48;
    if (count < 60 || pick < 30) {
      char id[11];
      std::snprintf(id, sizeof id, "K%09d", next_id++);
      say(report, std::string("A ") + id);
      KDAPPENDBLANK();
      KDREPLSTRING("ID", id);
      KDWRITE();
      KDREPLMEMO("NOTES", memo_text(id, 0).c_str());
    } else if (pick < 88) {
      KDGO(1 + static_cast<int32_t>(random() % static_cast<unsigned>(count)));
      const std::string id = trim(str(KDFIELD("ID")));
      if (pick < 62) {
        const int version = memo_version(id, str(KDMEMOREAD("NOTES", 0))) + 1;
        say(report, "M " + id + " " + std::to_string(version));
        KDREPLMEMO("NOTES", memo_text(id, version).c_str());
      } else if (pick < 80) {
        say(report, "D " + id);
        KDDELETEREC();
      } else {
        say(report, "P");
        KDPACK(0);
      }
    } else if (pick < 94) {
      say(report, "R");
      KDREINDEX();
    } else {
      const auto& index = kIndexes[random() % 2];
      say(report, "C");
      KDCREATENTX(index[0], index[1]);
    }
    say(report, "E");
  }
}

// ---- The parent: the model of what was finished, and the checks. ----

struct Record {
  int version = 0;  // of the memo text; -1 for none
  bool deleted = false;
};

struct InFlight {
  char kind = 0;  // 0 when nothing was under way
  std::string id;
  int version = 0;
};

struct Figures {
  int kills = 0, operations = 0, recoveries = 0, bad_indexes = 0, violations = 0;
  int started = 0, worked = 0;  // children that said "S", and that finished an operation
  std::map<char, int> killed_during, bad_after;
};

// The operation a report letter stands for.
const char* operation_name(char kind) {
  switch (kind) {
    case 'A': return "an append";
    case 'M': return "a memo replacement";
    case 'D': return "a deletion";
    case 'P': return "a pack";
    case 'R': return "a reindex";
    case 'C': return "an index creation";
    default: return "no operation (starting or between two)";
  }
}

// Only the operations that write an index in place can leave one half written: the key
// inserts of an append and a reindex. A creation builds under another name and renames; a
// pack rebuilds its indexes before it is done, and whoever finishes a killed pack rebuilds
// them again; a memo replacement and a deletion change no key.
bool may_leave_an_index_to_rebuild(char kind) { return kind == 'A' || kind == 'R'; }

// Takes in everything the child said: the finished operations go into the model.
InFlight apply_reports(const std::string& all, std::map<std::string, Record>& model, Figures& figures) {
  int finished = 0;
  InFlight current;
  size_t at = 0;
  for (size_t end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = all.substr(at, end - at);
    if (line == "S") continue;
    if (line == "E") {
      ++figures.operations;
      ++finished;
      if (current.kind == 'A') model[current.id] = Record{};
      if (current.kind == 'M') model[current.id].version = current.version;
      if (current.kind == 'D') model[current.id].deleted = true;
      if (current.kind == 'P') std::erase_if(model, [](const auto& entry) { return entry.second.deleted; });
      current = InFlight{};
      continue;
    }
    if (line.empty()) continue;
    current = InFlight{line[0], {}, 0};
    if (line.size() > 2) {
      const size_t space = line.find(' ', 2);
      current.id = line.substr(2, space == std::string::npos ? std::string::npos : space - 2);
      if (space != std::string::npos) current.version = std::atoi(line.c_str() + space + 1);
    }
  }
  if (finished > 0) ++figures.worked;
  return current;
}

class Checker {
 public:
  Checker(std::map<std::string, Record>& model, const InFlight& flight, Figures& figures)
      : model_(model), flight_(flight), figures_(figures) {}

  void violation(const std::string& what) {
    if (++figures_.violations > 20) return;
    std::fprintf(stderr, "violation after kill %d (during %c): %s\n", figures_.kills,
                 flight_.kind ? flight_.kind : '-', what.c_str());
  }

  // The table as the next open finds it: checked, then taken as the new model.
  void check_table() {
    std::map<std::string, Record> found;
    for (int32_t n = 1; n <= KDNUMRECS(); ++n) {
      KDGO(n);
      std::string id = trim(str(KDFIELD("ID")));
      // An append killed before its fields were written leaves a blank record: name it.
      if (id.empty() && flight_.kind == 'A') {
        KDREPLSTRING("ID", flight_.id.c_str());
        KDWRITE();
        id = flight_.id;
      }
      if (found.count(id)) violation(id + " appears twice");
      std::string memo = str(KDMEMOREAD("NOTES", 0));
      if (memo == " ") memo.clear();
      Record record{memo_version(id, memo), KDDELETED() != 0};
      check_record(id, memo, record);
      found[id] = record;
    }
    check_missing(found);
    model_ = found;
  }

  void check_indexes() {
    for (const auto& index : kIndexes) {
      if (!std::filesystem::exists(index[0])) {
        violation(std::string(index[0]) + " is gone");
        KDCREATENTX(index[0], index[1]);
        continue;
      }
      const int16_t number = KDUSENTX(index[0]);
      if (number <= 0) {
        reported_bad(index[0], "does not open");
        KDCREATENTX(index[0], index[1]);
      } else if (KDTESTNTX(number) == 0) {
        reported_bad(index[0], "fails the index test");
        KDREINDEX();
      } else {
        check_every_record_found(number, index[0]);
      }
    }
  }

 private:
  void reported_bad(const char* name, const char* how) {
    ++figures_.bad_indexes;
    ++figures_.bad_after[flight_.kind ? flight_.kind : '-'];
    std::printf("kill %d: %s %s after %s was killed; rebuilt\n", figures_.kills, name, how,
                operation_name(flight_.kind));
    if (!may_leave_an_index_to_rebuild(flight_.kind)) {
      violation(std::string(name) + " " + how + " after " + operation_name(flight_.kind) +
                ", which leaves no index to rebuild");
    }
  }

  void check_record(const std::string& id, const std::string& memo, const Record& record) {
    const auto known = model_.find(id);
    const bool appending = flight_.kind == 'A' && flight_.id == id;
    if (!memo.empty() && record.version < 0) {
      return violation(id + " reads \"" + memo.substr(0, 24) + "...\"");
    }
    if (known == model_.end()) {
      if (!appending) violation("unknown record " + id);
      return;
    }
    const bool replacing = flight_.kind == 'M' && flight_.id == id;
    if (record.version != known->second.version && !(replacing && record.version == flight_.version)) {
      violation(id + " holds version " + std::to_string(record.version) + " of " +
                std::to_string(known->second.version));
    }
    const bool deleting = flight_.kind == 'D' && flight_.id == id;
    if (record.deleted != known->second.deleted && !deleting) violation(id + " changed its deletion flag");
  }

  void check_missing(const std::map<std::string, Record>& found) {
    int deleted_gone = 0, deleted_kept = 0;
    for (const auto& [id, record] : model_) {
      if (found.count(id)) {
        if (record.deleted) ++deleted_kept;
        continue;
      }
      if (!record.deleted) violation("live record " + id + " lost");
      else if (flight_.kind != 'P') violation("deleted record " + id + " gone without a pack");
      else ++deleted_gone;
    }
    if (deleted_gone > 0 && deleted_kept > 0) {
      violation("half a pack: " + std::to_string(deleted_gone) + " deleted records gone, " +
                std::to_string(deleted_kept) + " kept");
    }
  }

  void check_every_record_found(int16_t number, const char* name) {
    KDSELECTNTX(number);
    int32_t walked = 0;
    for (KDTOP(); !KDEOF() && walked <= KDNUMRECS(); KDSKIP(1)) ++walked;
    if (walked != KDNUMRECS()) {
      violation(std::string(name) + " walks " + std::to_string(walked) + " of " +
                std::to_string(KDNUMRECS()) + " records");
    }
    if (std::strcmp(name, "ID.NTX") != 0) return;
    for (const auto& [id, record] : model_) {
      if (KDSEEK(id.c_str()) == 0 || trim(str(KDFIELD("ID"))) != id) violation(id + " not found in ID.NTX");
    }
  }

  std::map<std::string, Record>& model_;
  const InFlight& flight_;
  Figures& figures_;
};

// Reads what the child says up to its "S" line (the first thing it says): what was read.
std::string wait_until_started(int fd) {
  std::string said;
  char c;
  while (::read(fd, &c, 1) == 1) {
    said += c;
    if (c == '\n') break;
  }
  return said;
}

// Everything the child said after `said`, up to its end.
std::string read_rest(int fd, std::string said) {
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(got));
  return said;
}

// A child meant to die of our SIGKILL and of nothing else: how it ended otherwise, or "".
std::string unexpected_end(int status) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return "";
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "died of signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  }
  return "ended with status " + std::to_string(status);
}

bool pack_files_left() {
  for (const char* name : {"KILLS.$$P", "KILLS.$$R", "KILLS.$$$"}) {
    if (std::filesystem::exists(name)) return true;
  }
  return false;
}

void create_table() {
  const char fields[] = "ID        C01000NOTES     M01000";
  KDCREATEDBF(kTable, 2, fields);
  KDUSEDBF(kTable);
  for (const auto& index : kIndexes) KDCREATENTX(index[0], index[1]);
  KDCLOSEALL();
}

struct Options {
  int kills = 200;
  unsigned seed = 1;
  int max_delay_us = 40000;
  std::string folder;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--kills") options.kills = std::atoi(argv[i + 1]);
    if (name == "--seed") options.seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    if (name == "--max-delay-us") options.max_delay_us = std::atoi(argv[i + 1]);
    if (name == "--folder") options.folder = argv[i + 1];
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
    return run_child(std::atoi(argv[2]), static_cast<unsigned>(std::atoi(argv[3])), std::atoi(argv[4]));
  }
  const Options options = parse(argc, argv);
  const std::filesystem::path folder =
      options.folder.empty() ? std::filesystem::temp_directory_path() / ("kill_loop." + std::to_string(::getpid()))
                             : std::filesystem::path(options.folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  setenv("KORDIN_WININI", (folder / "win.ini").c_str(), 1);
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  KDSETMETERS(0);
  create_table();

  std::map<std::string, Record> model;
  Figures figures;
  std::mt19937 random(options.seed);
  const auto start = std::chrono::steady_clock::now();
  for (int kill = 0; kill < options.kills; ++kill) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return 2;
    const std::string fd = std::to_string(pipe_fds[1]);
    const std::string seed = std::to_string((random() & ~3u) | static_cast<unsigned>(kill % 4));
    const std::string first_id = std::to_string(kill * 100000);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      execl("/proc/self/exe", argv[0], "--child", fd.c_str(), seed.c_str(), first_id.c_str(), nullptr);
      ::_exit(4);
    }
    ::close(pipe_fds[1]);
    // Three runs in four are killed while working, the fourth also while starting (and
    // finishing a pack the last one left).
    const std::string said = kill % 4 != 0 ? wait_until_started(pipe_fds[0]) : std::string();
    ::usleep(static_cast<useconds_t>(1000 + random() % static_cast<unsigned>(options.max_delay_us)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++figures.kills;
    const std::string reports = read_rest(pipe_fds[0], said);
    ::close(pipe_fds[0]);
    if (reports.rfind("S\n", 0) == 0) ++figures.started;
    const InFlight flight = apply_reports(reports, model, figures);
    ++figures.killed_during[flight.kind ? flight.kind : '-'];
    if (pack_files_left()) ++figures.recoveries;
    Checker checker(model, flight, figures);
    if (const std::string end = unexpected_end(status); !end.empty()) {
      checker.violation("the child " + end + " before its kill");
    }
    if (KDUSEDBF(kTable) != 1) {
      checker.violation("the table does not open");
      break;
    }
    if (pack_files_left()) checker.violation("the open left pack files behind");
    checker.check_table();
    checker.check_indexes();
    KDCLOSEALL();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kills %d in %.1f s; operations finished %d; killed during:", figures.kills, seconds,
              figures.operations);
  for (const auto& [kind, n] : figures.killed_during) std::printf(" %c %d", kind, n);
  std::printf("; pack recoveries at open %d; indexes reported bad %d (after:", figures.recoveries,
              figures.bad_indexes);
  for (const auto& [kind, n] : figures.bad_after) std::printf(" %c %d", kind, n);
  std::printf("); children started %d, finished work %d", figures.started, figures.worked);
  // Most children live long enough to finish something: few that do means they fail early.
  if (figures.worked * 2 < figures.started || figures.operations == 0) {
    ++figures.violations;
    std::printf(" (too few children got work done)");
  }
  std::printf("; violations %d\n", figures.violations);
  if (options.folder.empty()) std::filesystem::remove_all(folder);
  return figures.violations == 0 ? 0 : 1;
}
