// Working files in a folder other users may write: links planted at their names are never
// followed, and their access follows the files they sit beside or replace.
#include "platform/kernel/working_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/files.h"
#include "tests/platform/kernel/file_test_support.h"

namespace {

using kordin::kernel::create_new_working_file;
using kordin::kernel::create_working_file;
using kordin::kernel::keep_access;
using kordin::kernel::open_working_file;
using kordin::test::run_in_child;

constexpr gid_t kOtherGroup = 100;
constexpr uid_t kNobody = 65534;

class WorkingFileTest : public kordin::test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    old_umask_ = ::umask(022);
    outside_ = path("outside");
    ASSERT_EQ(::mkdir(outside_.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(path("shared").c_str(), 0777), 0);
    ::chmod(path("shared").c_str(), 0777);  // the umask made it 755
    victim_ = outside_ + "/victim";
    write_file("outside/victim", "precious");
  }
  void TearDown() override {
    ::umask(old_umask_);
    TempFolder::TearDown();
  }
  struct stat status(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(path(name).c_str(), &st), 0) << name;
    return st;
  }
  void plant_link(const std::string& name, const std::string& target) const {
    ASSERT_EQ(::symlink(target.c_str(), path(name).c_str()), 0);
  }
  std::string outside_, victim_;
  mode_t old_umask_ = 022;
};

TEST_F(WorkingFileTest, PlantedLinksAreRemovedNotFollowed) {
  // A link to a file, a dangling link (which creating through would make its target), and a
  // link spelt in another case than the engine asks for.
  struct Case {
    const char* planted;
    const char* asked;
    std::string target;
  } cases[] = {
      {"shared/CUST.$$R", "shared/CUST.$$R", victim_},
      {"shared/CUST.$$P", "shared/CUST.$$P", outside_ + "/made"},
      {"shared/cust.$$n", "shared/CUST.$$N", victim_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    plant_link(c.planted, c.target);
    const HFILE file = create_working_file(path(c.asked), "");
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    _lclose(file);
    EXPECT_EQ(read_file("outside/victim"), "precious");
    EXPECT_FALSE(exists("outside/made"));
    EXPECT_TRUE(S_ISREG(status(c.planted).st_mode));
    EXPECT_EQ(read_file(c.planted), "new");
  }
}

TEST_F(WorkingFileTest, ANewNameNeverTakesAnExistingEntry) {
  write_file("shared/KD000001", "another program's");
  plant_link("shared/KD000002", outside_ + "/made");
  for (const char* name : {"shared/KD000001", "shared/KD000002"}) {
    WORD error = 0;
    EXPECT_EQ(create_new_working_file(path(name), "", &error), HFILE_ERROR) << name;
    EXPECT_EQ(error, DOS_ERROR_FILE_EXISTS);
  }
  EXPECT_EQ(read_file("shared/KD000001"), "another program's");
  EXPECT_FALSE(exists("outside/made"));
}

TEST_F(WorkingFileTest, OpeningAWorkingFileSeesNoLinkOrPipe) {
  plant_link("shared/CUST.$$P", victim_);
  ASSERT_EQ(::mkfifo(path("shared/CUST.$$R").c_str(), 0666), 0);
  for (const char* name : {"shared/CUST.$$P", "shared/CUST.$$R"}) {
    WORD error = 0;
    EXPECT_EQ(open_working_file(path(name), OF_READ, &error), HFILE_ERROR) << name;
    EXPECT_EQ(error, DOS_ERROR_FILE_NOT_FOUND);
  }
  write_file("shared/CUST.$$$", "memo");
  const HFILE file = open_working_file(path("shared/CUST.$$$"), OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(file, HFILE_ERROR);
  char bytes[4];
  EXPECT_EQ(_lread(file, bytes, 4), 4u);
  EXPECT_EQ(_lwrite(file, "x", 1), 1u);
  _lclose(file);
}

TEST_F(WorkingFileTest, ANewFileTakesTheGroupAndTheModeOfItsTable) {
  write_file("shared/CUST.DBF", "table");
  ASSERT_EQ(::chown(path("shared/CUST.DBF").c_str(), static_cast<uid_t>(-1), kOtherGroup), 0);
  ASSERT_EQ(::chmod(path("shared/CUST.DBF").c_str(), 0664), 0);
  ::umask(002);
  const HFILE file = create_working_file(path("shared/CUST.$$N"), path("shared/cust.dbf"));
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_EQ(status("shared/CUST.$$N").st_mode & 07777, 0664u);
  EXPECT_EQ(status("shared/CUST.$$N").st_gid, kOtherGroup);
  ::umask(022);  // the umask limits what the table allows
  const HFILE limited = create_working_file(path("shared/CUST.$$N"), path("shared/CUST.DBF"));
  ASSERT_NE(limited, HFILE_ERROR);
  _lclose(limited);
  EXPECT_EQ(status("shared/CUST.$$N").st_mode & 07777, 0644u);
}

TEST_F(WorkingFileTest, AReplacementKeepsTheAccessOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  write_file("shared/CUSTNAME.NTX", "old index");
  ASSERT_EQ(::chown(path("shared/CUSTNAME.NTX").c_str(), kNobody, kOtherGroup), 0);
  ASSERT_EQ(::chmod(path("shared/CUSTNAME.NTX").c_str(), 02660), 0);
  plant_link("shared/LINKED.NTX", "CUSTNAME.NTX");  // a name the user gave: its file counts
  for (const char* replaced : {"shared/CUSTNAME.NTX", "shared/LINKED.NTX"}) {
    SCOPED_TRACE(replaced);
    const HFILE file = create_working_file(path("shared/CUST.$$N"), "");
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_TRUE(keep_access(path(replaced), file));
    _lclose(file);
    const struct stat st = status("shared/CUST.$$N");
    EXPECT_EQ(st.st_mode & 07777, 02660u);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kOtherGroup);
  }
  const HFILE none = create_working_file(path("shared/NEW.$$N"), "");
  EXPECT_TRUE(keep_access(path("shared/MISSING.NTX"), none));  // nothing to keep
  _lclose(none);
}

TEST_F(WorkingFileTest, AnUnprivilegedReplacementKeepsTheModeAndItsOwnOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  ::chmod(dir_.c_str(), 0755);
  write_file("shared/CUSTNAME.NTX", "old index");
  ASSERT_EQ(::chown(path("shared/CUSTNAME.NTX").c_str(), 0, kOtherGroup), 0);
  ASSERT_EQ(::chmod(path("shared/CUSTNAME.NTX").c_str(), 06666), 0);  // no set-user file of its own
  plant_link("shared/CUST.$$N", victim_);
  const std::string replaced = path("shared/CUSTNAME.NTX"), working = path("shared/CUST.$$N");
  const int code = run_in_child([&] {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 10;
    const HFILE file = create_working_file(working, replaced);
    if (file == HFILE_ERROR) return 11;
    const bool kept = keep_access(replaced, file);
    _lclose(file);
    return kept ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  const struct stat st = status("shared/CUST.$$N");
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(st.st_uid, kNobody);  // it may not give the file away
  EXPECT_EQ(read_file("outside/victim"), "precious");
}

}  // namespace
