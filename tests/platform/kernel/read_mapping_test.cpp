// Reads served from a mapping of the file: the same bytes read_at gives without one, through
// this program's writes and cuts, and no crash when a program ignoring every lock cuts the file.
// The view of a shared file's start shows another program's writes the moment they are made.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/files.h"
#include "tests/platform/kernel/file_test_support.h"

namespace {

using kordin::kernel::read_at;
using kordin::kernel::write_at;

class ReadMappingTest : public kordin::test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    for (int i = 0; i < 3 * 4096; ++i) content_ += static_cast<char>('a' + i % 23);
    write_file("t.dbf", content_);
    OFSTRUCT info;
    handle_ = OpenFile(path("t.dbf").c_str(), &info, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(handle_, HFILE_ERROR);
    kordin::kernel::read_through_mapping(handle_);
  }
  void TearDown() override {
    if (handle_ != HFILE_ERROR) _lclose(handle_);
    TempFolder::TearDown();
  }

  // What read_at gives at `offset`, as many bytes as it read.
  std::string read(int64_t offset, UINT bytes) {
    std::string got(bytes, '\0');
    const UINT n = read_at(handle_, offset, got.data(), bytes);
    if (n == static_cast<UINT>(HFILE_ERROR)) return "error";
    got.resize(n);
    return got;
  }

  bool mapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      if (line.find(path("t.dbf")) != std::string::npos) return true;
    }
    return false;
  }

  std::string content_;
  HFILE handle_ = HFILE_ERROR;
};

TEST_F(ReadMappingTest, FollowsThisProgramsWritesAndCuts) {
  ASSERT_TRUE(mapped());
  EXPECT_EQ(read(0, 10), content_.substr(0, 10));
  EXPECT_EQ(read(4090, 20), content_.substr(4090, 20)) << "across a page boundary";
  EXPECT_EQ(read(content_.size() - 5, 20), content_.substr(content_.size() - 5)) << "at the end";

  const std::string added(5000, 'Z');  // the file grows under the mapping
  ASSERT_EQ(write_at(handle_, 3 * 4096 + 100, added.data(), 5000), 5000u);
  EXPECT_EQ(read(3 * 4096 + 98, 4), std::string(2, '\0') + "ZZ");
  EXPECT_EQ(read(3 * 4096 + 5090, 20), std::string(10, 'Z'));

  ASSERT_EQ(_llseek(handle_, 5000, 0), 5000);
  ASSERT_EQ(_lwrite(handle_, "", 0), 0u);  // writing nothing cuts the file
  EXPECT_EQ(read(4990, 20), content_.substr(4990, 10)) << "cut inside a page";
  EXPECT_EQ(read(9000, 20), "") << "beyond the cut";
  EXPECT_TRUE(mapped()) << "a cut of this program's own keeps the mapping";
}

TEST_F(ReadMappingTest, AFileCutByAProgramIgnoringLocksReadsShortInsteadOfCrashing) {
  EXPECT_EQ(read(2 * 4096 + 10, 20), content_.substr(2 * 4096 + 10, 20));
  ASSERT_EQ(::truncate(path("t.dbf").c_str(), 4096), 0);
  EXPECT_EQ(read(2 * 4096 + 10, 20), "") << "the page left the file";
  EXPECT_EQ(read(100, 20), content_.substr(100, 20)) << "what stayed reads as before";
  EXPECT_EQ(read(4090, 20), content_.substr(4090, 6));
}

// Another program (a child process) changes `bytes` at `offset` of the file, or cuts it to
// `cut` bytes when `bytes` is empty.
void other_program_changes(const std::string& file, int64_t offset, const std::string& bytes,
                           off_t cut = 0) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    const bool done = fd >= 0 && (bytes.empty() ? ::ftruncate(fd, cut) == 0
                                                : ::pwrite(fd, bytes.data(), bytes.size(), offset) ==
                                                      static_cast<ssize_t>(bytes.size()));
    _exit(done ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class SharedViewTest : public kordin::test::TempFolder {};

TEST_F(SharedViewTest, ShowsOtherProgramsWritesAtOnceAndSurvivesACut) {
  write_file("i.ntx", std::string(2048, 'a'));
  OFSTRUCT info;
  const HFILE handle = OpenFile(path("i.ntx").c_str(), &info, OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(handle, HFILE_ERROR);
  const auto view = [handle](int64_t offset, UINT bytes) {
    std::string got(bytes, '\0');
    return kordin::kernel::read_view_at(handle, offset, got.data(), bytes) ? got : "not served";
  };
  EXPECT_EQ(view(2, 4), "aaaa");
  other_program_changes(path("i.ntx"), 2, "WXYZ");
  EXPECT_EQ(view(0, 8), "aaWXYZaa");
  EXPECT_EQ(view(2040, 16), "not served") << "beyond the file when the view was made";
  EXPECT_EQ(view(kordin::kernel::kViewBytes - 2, 4), "not served") << "beyond the view";
  other_program_changes(path("i.ntx"), 0, "", 0);
  EXPECT_EQ(view(0, 8), "not served") << "the file was cut under the view: no crash";
  other_program_changes(path("i.ntx"), 0, "bbbbbbbb");
  EXPECT_EQ(view(0, 8), "not served") << "a view that failed once serves no more";
  char head[8];
  EXPECT_EQ(read_at(handle, 0, head, sizeof head), 8u) << "the file itself still reads";
  _lclose(handle);
}

}  // namespace
