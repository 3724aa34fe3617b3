// The maintenance commands in a folder other users may write: links planted at the names of the
// engine's working files lead no write elsewhere, and the files a command replaces or creates
// keep the access the folder's users rely on.
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

constexpr gid_t kOtherGroup = 100;
constexpr uid_t kNobody = 65534;

struct Access {
  mode_t mode;
  uid_t owner;
  gid_t group;
  bool operator==(const Access&) const = default;
};

Access access_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return Access{st.st_mode & 07777, st.st_uid, st.st_gid};
}

std::ostream& operator<<(std::ostream& out, const Access& a) {
  char text[64];
  std::snprintf(text, sizeof text, "mode %04o owner %u group %u", static_cast<unsigned>(a.mode),
                static_cast<unsigned>(a.owner), static_cast<unsigned>(a.group));
  return out << text;
}

class SharedFolderTest : public ToolTest {
 protected:
  void SetUp() override {
    old_umask_ = ::umask(022);
    victim_ = outside_.file("victim");
  }
  void TearDown() override { ::umask(old_umask_); }

  // A fresh folder with cust.dbf and its memo file: ANNA and EMIL with memos, OTTO deleted
  // between them; cust.ntx on NAME; other.dbf with two records to append. And a fresh victim.
  void make_tables() {
    for (const TempFolder* folder : {&folder_, &outside_}) {
      std::filesystem::remove_all(folder->path());
      std::filesystem::create_directories(folder->path());
    }
    write_file(victim_, precious_);
    DbfBuilder({{"NAME", 'C', 8}}).record({"ANNA"}).record({"OTTO"}).record({"EMIL"}).write(file("src.dbf"));
    DbfBuilder({{"NAME", 'C', 8}}).record({"IVAN"}).record({"JOHN"}).write(file("other.dbf"));
    ASSERT_EQ(run("create cust.dbf NAME:C:8 NOTES:M:10").code, 0);
    ASSERT_EQ(run("append cust.dbf src.dbf").code, 0);
    ASSERT_EQ(run("memo cust.dbf 1 NOTES --set first").code, 0);
    ASSERT_EQ(run("memo cust.dbf 2 NOTES --set gone").code, 0);
    ASSERT_EQ(run("memo cust.dbf 3 NOTES --set third").code, 0);
    ASSERT_EQ(run("delete cust.dbf 2").code, 0);
    ASSERT_EQ(run("index cust.dbf cust.ntx NAME").code, 0);
    std::filesystem::remove(file("src.dbf"));
  }

  // Links at every name the engine may make for itself here: the working files of each table
  // and index name the commands use, in two spellings, and the sort's temporary files for the
  // coming minute. Every other one points at a file that does not exist yet.
  void plant_links() {
    std::vector<std::string> names;
    for (const char* base : {"CUST", "cust", "NEW", "new", "OTHER"}) {
      for (const char* extension : {".$$R", ".$$P", ".$$$", ".$$N", ".$$T", ".$$C", ".$$A"}) {
        names.push_back(std::string(base) + extension);
      }
    }
    const long now = static_cast<long>(std::time(nullptr) % 1000000);
    for (long n = now - 2; n < now + 60; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "KD%06ld", n % 1000000);
      names.push_back(name);
    }
    int made = 0;
    for (const std::string& name : names) {
      const std::string target = made % 2 == 0 ? victim_ : outside_.file("made" + std::to_string(made));
      std::filesystem::create_symlink(target, file(name));
      ++made;
    }
  }

  void expect_outside_untouched() {
    EXPECT_EQ(read_file(victim_), precious_);
    std::set<std::string> there;
    for (const auto& item : std::filesystem::directory_iterator(outside_.path())) {
      there.insert(item.path().filename().string());
    }
    EXPECT_EQ(there, std::set<std::string>{"victim"});
  }

  std::string records_of(const std::string& table) {
    const ToolRun list = run("list " + table);
    std::string names;
    for (const char* name : {"ANNA", "OTTO", "EMIL", "IVAN", "JOHN"}) {
      if (list.out.find(name) != std::string::npos) names += std::string(names.empty() ? "" : " ") + name;
    }
    return names;
  }

  TempFolder outside_;
  std::string victim_;
  const std::vector<uint8_t> precious_{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};
  mode_t old_umask_ = 022;
};

struct Command {
  const char* arguments;
  const char* table;        // the table to look at afterwards
  const char* records;      // its records then
  const char* index;        // an index that must agree with it (or null)
  const char* second_memo;  // the memo of its record 2 (or null)
};

// The tool opens no index of the table for pack, zap and delete: theirs are not rebuilt.
const Command kCommands[] = {
    {"pack cust.dbf", "cust.dbf", "ANNA EMIL", nullptr, "third"},
    {"zap cust.dbf", "cust.dbf", "", nullptr, nullptr},
    {"delete cust.dbf --range 1 1", "cust.dbf", "OTTO EMIL", nullptr, "third"},
    {"index cust.dbf new.ntx NAME", "cust.dbf", "ANNA OTTO EMIL", "new.ntx", "gone"},
    {"index cust.dbf cust.ntx NAME", "cust.dbf", "ANNA OTTO EMIL", "cust.ntx", "gone"},
    {"reindex cust.dbf cust.ntx", "cust.dbf", "ANNA OTTO EMIL", "cust.ntx", "gone"},
    {"copy cust.dbf new.dbf", "new.dbf", "ANNA EMIL", nullptr, "third"},
    {"append cust.dbf other.dbf", "cust.dbf", "ANNA OTTO EMIL IVAN JOHN", nullptr, "gone"},
};

TEST_F(SharedFolderTest, PlantedLinksLeadNoWriteOfAMaintenanceCommandElsewhere) {
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.arguments);
    make_tables();
    plant_links();
    const ToolRun ran = run(command.arguments);
    // A command either does its work without touching what the links point at, or refuses
    // with a numbered error.
    if (ran.code != 0) {
      EXPECT_NE(ran.out.find("600"), std::string::npos) << ran.out;
    } else {
      EXPECT_EQ(records_of(command.table), command.records);
      if (command.index != nullptr) {
        const ToolRun check = run(std::string("check ") + command.table + " " + command.index);
        EXPECT_EQ(check.code, 0) << check.out;
      }
      if (command.second_memo != nullptr) {
        const ToolRun memo = run(std::string("memo ") + command.table + " 2 NOTES");
        EXPECT_EQ(memo.out, std::string(command.second_memo) + "\n");
      }
    }
    expect_outside_untouched();
  }
}

TEST_F(SharedFolderTest, ReplacedAndCompanionFilesKeepTheirAccess) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other owners and groups need root";
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.arguments);
    make_tables();
    ASSERT_EQ(run("copy cust.dbf new.dbf").code, 0);  // a target that exists already
    struct Setting {
      const char* name;
      mode_t mode;
      uid_t owner;
    };
    std::vector<std::pair<std::string, Access>> before;
    for (const Setting& s : {Setting{"cust.dbf", 0664, 0}, Setting{"cust.dbt", 0660, kNobody},
                             Setting{"cust.ntx", 0640, kNobody}, Setting{"new.dbf", 0606, kNobody},
                             Setting{"new.dbt", 0604, 0}}) {
      const std::string path = file(s.name);
      ASSERT_EQ(::chown(path.c_str(), s.owner, kOtherGroup), 0) << s.name;
      ASSERT_EQ(::chmod(path.c_str(), s.mode), 0) << s.name;
      before.emplace_back(path, access_of(path));
    }
    const ToolRun ran = run(command.arguments);
    ASSERT_EQ(ran.code, 0) << ran.out;
    for (const auto& [path, access] : before) EXPECT_EQ(access_of(path), access) << path;
    if (std::filesystem::exists(file("new.ntx"))) {
      // A new index takes the table's group and the table's mode limited by the umask.
      EXPECT_EQ(access_of(file("new.ntx")), (Access{0644, 0, kOtherGroup}));
    }
  }
}

// A zap of a table whose memo file is gone makes a new one: like an index made new, it takes
// the table's group and the table's mode limited by the umask.
TEST_F(SharedFolderTest, ANewMemoFileTakesTheTablesGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other groups need root";
  make_tables();
  std::filesystem::remove(file("cust.dbt"));
  ASSERT_EQ(::chown(file("cust.dbf").c_str(), kNobody, kOtherGroup), 0);
  ASSERT_EQ(::chmod(file("cust.dbf").c_str(), 0660), 0);
  ::umask(002);
  const ToolRun zap = run("zap cust.dbf");
  ASSERT_EQ(zap.code, 0) << zap.out;
  std::string memo;
  for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
    if (strcasecmp(item.path().filename().c_str(), "cust.dbt") == 0) memo = item.path().string();
  }
  ASSERT_FALSE(memo.empty());
  EXPECT_EQ(access_of(memo), (Access{0660, 0, kOtherGroup}));
}

// A name the engine would make for itself that something else holds (a folder here, which no
// removal takes away) stops the command before it changes anything: 600, which a pack reports
// as its own 1602.
TEST_F(SharedFolderTest, AWorkingNameThatCannotBeFreedStopsTheCommandBeforeAnyChange) {
  struct Blocked {
    const char* arguments;
    const char* name;
    const char* error;
  };
  for (const Blocked& blocked : {Blocked{"pack cust.dbf", "CUST.$$R", "1602"},
                                 Blocked{"pack cust.dbf", "CUST.$$P", "1602"},
                                 Blocked{"pack cust.dbf", "CUST.$$$", "1602"},
                                 Blocked{"zap cust.dbf", "CUST.$$$", "600"},
                                 Blocked{"delete cust.dbf --range 1 1", "CUST.$$P", "600"},
                                 Blocked{"index cust.dbf cust.ntx NAME", "CUST.$$N", "600"}}) {
    SCOPED_TRACE(std::string(blocked.arguments) + " with " + blocked.name);
    make_tables();
    std::filesystem::create_directory(file(blocked.name));
    const std::vector<uint8_t> table = read_file(file("cust.dbf")), memo = read_file(file("cust.dbt")),
                               index = read_file(file("cust.ntx"));
    const ToolRun ran = run(blocked.arguments);
    EXPECT_NE(ran.code, 0);
    EXPECT_NE(ran.out.find(blocked.error), std::string::npos) << ran.out;
    EXPECT_EQ(read_file(file("cust.dbf")), table);
    EXPECT_EQ(read_file(file("cust.dbt")), memo);
    EXPECT_EQ(read_file(file("cust.ntx")), index);
    EXPECT_EQ(records_of("cust.dbf"), "ANNA OTTO EMIL");
  }
}

// Replacing a file it may write but not own: the index keeps its mode, and takes the user's
// own name as its owner, which is all such a user may give it.
TEST_F(SharedFolderTest, AnUnprivilegedUserReplacingAnIndexKeepsItsMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  make_tables();
  for (const char* name : {"cust.dbf", "cust.dbt", "cust.ntx", "win.ini"}) {
    if (!std::filesystem::exists(file(name))) continue;
    ASSERT_EQ(::chown(file(name).c_str(), 0, kOtherGroup), 0) << name;
    ASSERT_EQ(::chmod(file(name).c_str(), 0666), 0) << name;
  }
  ASSERT_EQ(::chmod(folder_.path().c_str(), 01777 & ~01000), 0);
  plant_links();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(90);
    if (::access(KORDIN_TOOL, X_OK) != 0) ::_exit(91);
    ::_exit(run("index cust.dbf cust.ntx NAME").code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 91) << "the user nobody cannot run " KORDIN_TOOL
                                     << ": every folder above the build must be searchable by others";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const Access index = access_of(file("cust.ntx"));
  EXPECT_EQ(index.mode, 0666u);
  EXPECT_EQ(index.owner, kNobody);
  EXPECT_EQ(run("check cust.dbf cust.ntx").code, 0);
  expect_outside_untouched();
}

}  // namespace
}  // namespace kordin::testing
