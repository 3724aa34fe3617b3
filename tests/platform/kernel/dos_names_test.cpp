// DOS names: separators, drives, case-insensitive components, new names, wildcards.
#include "platform/kernel/dos_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/platform/kernel/file_test_support.h"

namespace {

using kordin::kernel::dos_wildcard_match;
using kordin::kernel::resolve_dos_path;

// Checks how resolve_dos_path turns DOS spellings into paths that exist on disk, and how
// dos_wildcard_match compares patterns with names. The resolver tests build folders and files with
// exact case in the fixture's fresh folder, ask for them in other spellings and compare the result
// with path(). The fixture restores the current folder after each test, so a test may call chdir
// freely. The wildcard test needs no files and uses no fixture.
class DosNamesTest : public kordin::test::TempFolder {};

std::string backslashes(std::string s) {
  // Each character is written back, but only a slash changes: "/tmp/a" becomes "\tmp\a".
  for (char& c : s) c = c == '/' ? '\\' : c;
  return s;
}

TEST_F(DosNamesTest, EveryComponentMatchesWithoutRegardToCase) {
  ASSERT_EQ(::mkdir(path("Data").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(path("Data/sub").c_str(), 0777), 0);
  write_file("Data/sub/Cust.dbf", "");
  EXPECT_EQ(resolve_dos_path(dir_ + "/DATA/SUB/CUST.DBF"), path("Data/sub/Cust.dbf"));
  EXPECT_EQ(resolve_dos_path(backslashes(dir_) + "\\data\\Sub\\cust.DBF"), path("Data/sub/Cust.dbf"));
  EXPECT_EQ(resolve_dos_path("C:" + backslashes(dir_) + "\\DATA\\SUB\\CUST.DBF"),
            path("Data/sub/Cust.dbf"));
  // Doubled separators of either kind and a "." component leave no trace in the result.
  EXPECT_EQ(resolve_dos_path("c:" + dir_ + "//DATA\\\\SUB/./CUST.DBF"), path("Data/sub/Cust.dbf"));
  // The folder of the test itself is matched without regard to case too.
  std::string upper = dir_;
  for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(resolve_dos_path(upper + "\\DATA\\SUB\\CUST.DBF"), path("Data/sub/Cust.dbf"));
}

TEST_F(DosNamesTest, RelativeNamesResolveAgainstTheCurrentFolder) {
  ASSERT_EQ(::mkdir(path("Data").c_str(), 0777), 0);
  write_file("Data/x.ntx", "");
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  EXPECT_EQ(resolve_dos_path("DATA\\X.NTX"), path("Data/x.ntx"));
  // With no separator after the drive, the rest is still relative to the current folder; the
  // letter itself is dropped.
  EXPECT_EQ(resolve_dos_path("C:DATA\\X.NTX"), path("Data/x.ntx"));
  EXPECT_EQ(resolve_dos_path(".\\data\\x.ntx"), path("Data/x.ntx"));
  ASSERT_EQ(::chdir(path("Data").c_str()), 0);
  EXPECT_EQ(resolve_dos_path("X.NTX"), path("Data/x.ntx"));
  // ".." is kept in the result rather than folded away, while the DATA after it still takes its
  // spelling from the disk.
  EXPECT_EQ(resolve_dos_path("..\\DATA\\X.NTX"), path("Data") + "/../Data/x.ntx");
}

TEST_F(DosNamesTest, MissingComponentsKeepTheCallersSpelling) {
  ASSERT_EQ(::mkdir(path("Data").c_str(), 0777), 0);
  EXPECT_EQ(resolve_dos_path(dir_ + "\\DATA\\NewTable.DBF"), path("Data/NewTable.DBF"));
  // NewDir does not exist, so nothing below it can be matched; DATA before it is still corrected
  // to Data.
  EXPECT_EQ(resolve_dos_path(dir_ + "\\DATA\\NewDir\\Sub\\New.Dbf"), path("Data/NewDir/Sub/New.Dbf"));
  EXPECT_EQ(resolve_dos_path(""), "");
  EXPECT_EQ(resolve_dos_path("C:"), "");
}

TEST_F(DosNamesTest, ExactSpellingIsPreferred) {
  // The three names differ only in case, so this needs a file system that keeps them as separate
  // files.
  write_file("a.txt", "");
  write_file("A.TXT", "");
  write_file("A.txt", "");
  EXPECT_EQ(resolve_dos_path(dir_ + "/a.txt"), path("a.txt"));
  EXPECT_EQ(resolve_dos_path(dir_ + "/A.TXT"), path("A.TXT"));
  EXPECT_EQ(resolve_dos_path(dir_ + "/A.txt"), path("A.txt"));
  // No exact match: the first in byte order, whatever the directory order.
  EXPECT_EQ(resolve_dos_path(dir_ + "/a.TXT"), path("A.TXT"));
}

TEST(DosWildcards, Patterns) {
  EXPECT_TRUE(dos_wildcard_match("*.*", "CUST.DBF"));
  EXPECT_TRUE(dos_wildcard_match("*.*", "README"));
  EXPECT_TRUE(dos_wildcard_match("*", "README"));
  EXPECT_TRUE(dos_wildcard_match("*", "a.b.c"));
  EXPECT_TRUE(dos_wildcard_match("*.DBF", "cust.dbf"));
  EXPECT_FALSE(dos_wildcard_match("*.DBF", "cust.dbt"));
  EXPECT_FALSE(dos_wildcard_match("*.DBF", "cust"));
  EXPECT_TRUE(dos_wildcard_match("CUST.*", "cust.ntx"));
  // The ".*" part also accepts a name without an extension, but CUST must then be the whole name,
  // so CUSTOMER.DBF fails below.
  EXPECT_TRUE(dos_wildcard_match("CUST.*", "CUST"));
  EXPECT_FALSE(dos_wildcard_match("CUST.*", "CUSTOMER.DBF"));
  EXPECT_TRUE(dos_wildcard_match("C?ST.DBF", "cust.dbf"));
  // A question mark inside the name stands for exactly one character; "cst" has none to give it.
  EXPECT_FALSE(dos_wildcard_match("C?ST.DBF", "cst.dbf"));
  EXPECT_TRUE(dos_wildcard_match("CU*.D?F", "customer.dbf"));
  EXPECT_TRUE(dos_wildcard_match("cust.dbf", "CUST.DBF"));
  EXPECT_FALSE(dos_wildcard_match("cust.dbf", "CUST.DBFX"));
  // A pattern ending in a dot matches only names that have no extension.
  EXPECT_TRUE(dos_wildcard_match("*.", "README"));
  EXPECT_FALSE(dos_wildcard_match("*.", "README.TXT"));
  EXPECT_TRUE(dos_wildcard_match("KD??????.TMP", "KD123456.tmp"));
  EXPECT_TRUE(dos_wildcard_match("*A*B*", "xxAyyBzz"));
  EXPECT_FALSE(dos_wildcard_match("*A*B*", "xxByyAzz"));
}

}  // namespace
