// DOS services: find-first, free disk space, local time, SetHandleCount, GetVersion.
#include "platform/kernel/dos_services.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/kernel/file_test_support.h"

namespace {

using kordin::kernel::FoundFile;
using kordin::kernel::find_first;
using kordin::kernel::free_disk_space;
using kordin::kernel::kAttrDirectory;
using kordin::kernel::kAttrNormal;
using kordin::kernel::kAttrReadOnly;

// Exercises the DOS services against the real system: file search and free space in the fixture's
// fresh folder, then local time, the handle limit and the version number, which need no folder.
// The search tests create names in mixed case, search with DOS patterns and read the result from a
// FoundFile that is reused between calls. The handle tests compare SetHandleCount with the
// process's own RLIMIT_NOFILE, which is state shared by the whole test process.
class DosServicesTest : public kordin::test::TempFolder {};

TEST_F(DosServicesTest, FindFirstWithWildcards) {
  write_file("cust.dbf", "12345");
  write_file("Orders.DBF", "1");
  write_file("cust.ntx", "");
  write_file("README", "");
  ASSERT_EQ(::mkdir(path("archive.dbf").c_str(), 0777), 0);
  FoundFile f;
  ASSERT_TRUE(find_first(dir_ + "\\*.DBF", kAttrNormal, &f));
  EXPECT_EQ(f.name, "Orders.DBF");  // "archive.dbf" is a folder; "Orders.DBF" < "cust.dbf"
  EXPECT_TRUE(find_first(dir_ + "\\CUST.DBF", kAttrNormal, &f));
  EXPECT_EQ(f.name, "cust.dbf");
  EXPECT_EQ(f.size, 5u);
  EXPECT_EQ(f.attributes & kAttrDirectory, 0);
  EXPECT_TRUE(find_first(dir_ + "/C?ST.*", kAttrNormal, &f));
  EXPECT_EQ(f.name, "cust.dbf");
  EXPECT_TRUE(find_first(dir_ + "/*.*", kAttrNormal, &f));
  EXPECT_EQ(f.name, "Orders.DBF");
  // README has no dot, yet the pattern's ".*" part accepts it.
  EXPECT_TRUE(find_first(dir_ + "/READ*.*", kAttrNormal, &f));
  EXPECT_EQ(f.name, "README");
  EXPECT_FALSE(find_first(dir_ + "/*.MEM", kAttrNormal, &f));
  EXPECT_FALSE(find_first(dir_ + "/ARCHIVE.DBF", kAttrNormal, &f));
  // The same name was refused with kAttrNormal just above; folders are found only when the caller
  // asks for them with kAttrDirectory.
  ASSERT_TRUE(find_first(dir_ + "/ARCHIVE.DBF", kAttrDirectory, &f));
  EXPECT_EQ(f.name, "archive.dbf");
  EXPECT_NE(f.attributes & kAttrDirectory, 0);
  EXPECT_FALSE(find_first(dir_ + "/NOFOLDER/*.*", kAttrNormal, &f));
  // The folder part is a DOS name too, and relative names use the current folder.
  ASSERT_EQ(::mkdir(path("Sub").c_str(), 0777), 0);
  write_file("Sub/x.dbf", "");
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  EXPECT_TRUE(find_first("C:SUB\\*.DBF", kAttrNormal, &f));
  EXPECT_EQ(f.name, "x.dbf");
  EXPECT_TRUE(find_first("*.NTX", kAttrNormal, &f));
  EXPECT_EQ(f.name, "cust.ntx");
  // The result pointer may be null when the caller only wants to know whether something matches.
  EXPECT_TRUE(find_first("C:*.NTX", kAttrNormal, nullptr));
}

TEST_F(DosServicesTest, FindFirstReportsReadOnly) {
  write_file("ro.dbf", "");
  ASSERT_EQ(::chmod(path("ro.dbf").c_str(), 0444), 0);
  FoundFile f;
  ASSERT_TRUE(find_first(dir_ + "/RO.DBF", kAttrNormal, &f));
  EXPECT_NE(f.attributes & kAttrReadOnly, 0);
}

TEST_F(DosServicesTest, FreeDiskSpace) {
  EXPECT_GT(free_disk_space(dir_), 0);
  // Neither the folder NOT nor the file exists, yet the question still gets an answer, as a
  // program may ask before it creates its files.
  EXPECT_GT(free_disk_space(dir_ + "\\NOT\\YET.DBF"), 0);
  write_file("t.dbf", "x");
  EXPECT_GT(free_disk_space(dir_ + "/T.DBF"), 0);
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  EXPECT_GT(free_disk_space(""), 0);
  EXPECT_GT(free_disk_space("C:"), 0);
}

TEST(DosServices, LocalTimeIsNow) {
  // Taken before the call under test, so the expected year comes from the same moment; the other
  // fields are only checked for their ranges.
  const time_t before = ::time(nullptr);
  const kordin::kernel::LocalTime t = kordin::kernel::local_time();
  struct tm tm;
  ::localtime_r(&before, &tm);
  // tm_year counts from 1900, so 2000 is stored there as 100.
  EXPECT_EQ(t.year, tm.tm_year + 1900);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_GE(t.minute, 0);
  EXPECT_LE(t.minute, 59);
  EXPECT_GE(t.second, 0);
  EXPECT_LE(t.second, 59);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  EXPECT_GE(t.weekday, 0);
  EXPECT_LE(t.weekday, 6);
}

TEST(DosServices, SetHandleCount) {
  // Small requests are lifted to at least 20 handles, and even a request for 0 does not go below
  // that.
  EXPECT_GE(SetHandleCount(5), 20u);
  EXPECT_GE(SetHandleCount(0), 20u);
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // An unprivileged process cannot go above the hard limit, so the exact answer of 255 is expected
  // only where that limit allows it.
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= 255) {
    EXPECT_EQ(SetHandleCount(255), 255u);
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_GE(limit.rlim_cur, 255u);
  }
}

TEST(DosServices, SetHandleCountRaisesTheSoftLimit) {
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 200) {
    GTEST_SKIP() << "the hard limit of open files (" << saved.rlim_max << ") is below the 200 asked for";
  }
  struct rlimit low = saved;
  low.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  EXPECT_EQ(SetHandleCount(200), 200u);
  struct rlimit now;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, 200u);
  EXPECT_EQ(SetHandleCount(150), 150u);  // never lowered
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, 200u);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
}

TEST(DosServices, GetVersionIsWindows310) {
  const DWORD v = GetVersion();
  // The major version is in the low byte and the minor in the next one, so 3.10 gives a low word
  // of 0x0A03.
  EXPECT_EQ(v & 0xFF, 3u);
  EXPECT_EQ((v >> 8) & 0xFF, 10u);
}

}  // namespace
