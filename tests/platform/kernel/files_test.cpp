// OpenFile and the _l/_h calls on real files in a fresh folder, with real child processes.
#include "platform/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/kernel/file_test_support.h"
#include "tests/support/services.h"

namespace {

using kordin::test::Child;
using kordin::test::run_in_child;

// Runs OpenFile and the handle calls against real files, checking return values, the OFSTRUCT they
// fill in and what is left on disk. Most tests create a file through the fixture, open it, act on
// the handle, close it and then read the file back by ordinary means. Conflicts between opens are
// tried both within this process and against forked children, which hold their opens until they
// are released. Handles and descriptors are shared by the whole process, so tests that look for
// leaks compare counts taken before and after.
class FilesTest : public kordin::test::TempFolder {};

// Counts the entries of /proc/self/fd, leaving out "." and "..". The descriptor that opendir
// itself uses is counted too, so the result is only good for comparing two calls. Returns -1 if
// the folder cannot be opened.
int count_descriptors() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (struct dirent* e = ::readdir(d)) n += e->d_name[0] != '.' ? 1 : 0;
  ::closedir(d);
  return n;
}

TEST_F(FilesTest, AccessModesTable) {
  struct Row {
    UINT style;
    bool can_read, can_write;
  };
  // The access mode alone decides what the handle may do; the share mode combined with it must not
  // change either column.
  const Row rows[] = {
      {OF_READ, true, false},
      {OF_WRITE, false, true},
      {OF_READWRITE, true, true},
      {OF_READ | OF_SHARE_DENY_NONE, true, false},
      {OF_READWRITE | OF_SHARE_EXCLUSIVE, true, true},
      {OF_READWRITE | OF_SHARE_DENY_WRITE, true, true},
      {OF_READ | OF_SHARE_DENY_READ, true, false},
      {OF_WRITE | OF_SHARE_COMPAT, false, true},
  };
  for (const Row& row : rows) {
    // Written anew for each row, because a row that can write leaves "HEllo" behind.
    write_file("t.dat", "hello");
    OFSTRUCT of;
    const HFILE h = OpenFile(path("t.dat").c_str(), &of, row.style);
    ASSERT_NE(h, HFILE_ERROR) << "style " << row.style;
    // Numbers 0 to 4 are the standard handles of DOS, so a file must get a higher one.
    EXPECT_GT(h, 4);
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(std::string(of.szPathName), path("t.dat"));
    char buf[8] = {};
    const UINT r = _lread(h, buf, 5);
    if (row.can_read) {
      EXPECT_EQ(r, 5u);
      EXPECT_EQ(std::string(buf, 5), "hello");
    } else {
      // _lread returns an unsigned count, so the error value -1 has to be cast before it can be
      // compared.
      EXPECT_EQ(r, static_cast<UINT>(HFILE_ERROR));
    }
    // The read moved the position to 5 in the rows that can read; going back to 0 makes the write
    // land on "he" in every row that can write.
    EXPECT_EQ(_llseek(h, 0, 0), 0);
    const UINT w = _lwrite(h, "HE", 2);
    if (row.can_write) {
      EXPECT_EQ(w, 2u);
    } else {
      EXPECT_EQ(w, static_cast<UINT>(HFILE_ERROR));
    }
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(read_file("t.dat"), row.can_write ? "HEllo" : "hello") << "style " << row.style;
  }
}

TEST_F(FilesTest, DescriptorsAreCloseOnExec) {
  write_file("t.dat", "x");
  OFSTRUCT of;
  const HFILE h = OpenFile(path("t.dat").c_str(), &of, OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  const int fd = kordin::kernel::file_descriptor(h);
  ASSERT_GE(fd, 0);
  // Without this flag a program started by exec would inherit the descriptor, and with it the lock
  // that stands for the share mode.
  EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(kordin::kernel::file_descriptor(h), -1);
}

// Share modes inside one process: flock() belongs to the open, so two opens conflict.
TEST_F(FilesTest, ShareModesInOneProcess) {
  write_file("t.dat", "x");
  const UINT shared[] = {OF_SHARE_DENY_NONE, OF_SHARE_COMPAT};
  const UINT exclusive[] = {OF_SHARE_EXCLUSIVE, OF_SHARE_DENY_WRITE, OF_SHARE_DENY_READ};
  // Each mode is paired with whether it excludes other opens. The five modes give 25 ordered
  // pairs, of which only the 4 made of two shared modes may succeed together.
  std::vector<std::pair<UINT, bool>> modes;
  for (UINT s : shared) modes.push_back({s, false});
  for (UINT s : exclusive) modes.push_back({s, true});
  for (auto [first, first_exclusive] : modes) {
    for (auto [second, second_exclusive] : modes) {
      OFSTRUCT a, b;
      const HFILE h1 = OpenFile(path("t.dat").c_str(), &a, OF_READWRITE | first);
      ASSERT_NE(h1, HFILE_ERROR);
      const HFILE h2 = OpenFile(path("t.dat").c_str(), &b, OF_READ | second);
      // One exclusive side is enough for a refusal, whichever of the two opens came first.
      if (first_exclusive || second_exclusive) {
        EXPECT_EQ(h2, HFILE_ERROR) << first << " then " << second;
        EXPECT_EQ(b.nErrCode, DOS_ERROR_SHARING_VIOLATION);
      } else {
        EXPECT_NE(h2, HFILE_ERROR) << first << " then " << second;
        EXPECT_EQ(_lclose(h2), 0);
      }
      // The first open must end here, or its lock would still be in place when the next pair is
      // tried.
      EXPECT_EQ(_lclose(h1), 0);
    }
  }
}

TEST_F(FilesTest, FailedOpenClosesWhatItOpened) {
  write_file("t.dat", "x");
  OFSTRUCT of;
  const HFILE h = OpenFile(path("t.dat").c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  // Both counts are taken while h is open, so h is in the figures before and after and only leaks
  // can change them.
  const int before = count_descriptors();
  const int handles = kordin::kernel::open_file_count();
  for (int i = 0; i < 20; ++i) {
    // Each round fails twice, once on a plain open and once on a create, so a leak on either path
    // would add at least 20 to the counts.
    EXPECT_EQ(OpenFile(path("t.dat").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile(path("t.dat").c_str(), &of, OF_CREATE), HFILE_ERROR);
  }
  EXPECT_EQ(count_descriptors(), before);
  EXPECT_EQ(kordin::kernel::open_file_count(), handles);
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, RefusedCreateDoesNotTruncate) {
  write_file("t.dat", "precious");
  OFSTRUCT of;
  const HFILE h = OpenFile(path("t.dat").c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  // The file may only be emptied once the share check has passed; truncating as part of the open
  // itself would destroy the contents before the refusal.
  EXPECT_EQ(OpenFile(path("t.dat").c_str(), &of, OF_CREATE | OF_SHARE_DENY_NONE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_SHARING_VIOLATION);
  EXPECT_EQ(read_file("t.dat"), "precious");
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, ExclusiveOpenInChildExcludesUs) {
  write_file("t.dat", "x");
  const std::string name = path("t.dat");
  Child child([&] {
    OFSTRUCT of;
    // The child reports 0 for a successful open. It does not close the handle, so the file stays
    // held until the process exits.
    return OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE) == HFILE_ERROR ? 1 : 0;
  });
  ASSERT_EQ(child.wait_ready(), 0);
  OFSTRUCT of;
  // The child's exclusive open must beat even the most permissive request, as well as the
  // exclusive one that follows.
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_SHARING_VIOLATION);
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_SHARING_VIOLATION);
  // finish() waits for the child to end, so its descriptors are closed and the lock is gone before
  // the next open.
  EXPECT_EQ(child.finish(), 0);
  // The child has gone, and its exclusive open with it.
  const HFILE h = OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, OurExclusiveOpenExcludesChild) {
  write_file("t.dat", "x");
  const std::string name = path("t.dat");
  OFSTRUCT of;
  const HFILE h = OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  // The child inherits our descriptor through fork, but its OpenFile makes a new open of the file,
  // and flock treats that as a rival. Code 1 means that the open wrongly succeeded; otherwise the
  // DOS error travels back as the exit code.
  const int code = run_in_child([&] {
    OFSTRUCT o;
    if (OpenFile(name.c_str(), &o, OF_READ | OF_SHARE_DENY_NONE) != HFILE_ERROR) return 1;
    return static_cast<int>(o.nErrCode);
  });
  EXPECT_EQ(code, DOS_ERROR_SHARING_VIOLATION);
  EXPECT_EQ(_lclose(h), 0);
  // The comparison is the exit code: false, or 0, means that the open succeeded once our handle
  // was closed.
  EXPECT_EQ(run_in_child([&] {
              OFSTRUCT o;
              return OpenFile(name.c_str(), &o, OF_READ | OF_SHARE_DENY_NONE) == HFILE_ERROR;
            }),
            0);
}

TEST_F(FilesTest, SharedOpensAcrossProcesses) {
  write_file("t.dat", "x");
  const std::string name = path("t.dat");
  Child child([&] {
    OFSTRUCT of;
    return OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_DENY_NONE) == HFILE_ERROR ? 1 : 0;
  });
  ASSERT_EQ(child.wait_ready(), 0);
  OFSTRUCT of;
  const HFILE shared = OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_DENY_NONE);
  EXPECT_NE(shared, HFILE_ERROR);
  // Two shared opens are in place here, ours and the child's. Closing ours below leaves the
  // child's as the only reason for the next refusal.
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_SHARING_VIOLATION);
  EXPECT_EQ(_lclose(shared), 0);
  // Still refused: the child holds its shared open.
  EXPECT_EQ(OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_DENY_WRITE), HFILE_ERROR);
  EXPECT_EQ(child.finish(), 0);
}

TEST_F(FilesTest, UpperCaseNameOpensLowerCaseFile) {
  ASSERT_EQ(::mkdir(path("data").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(path("data/Sub").c_str(), 0777), 0);
  write_file("data/Sub/cust.dbf", "rows");
  std::string dos = "C:" + dir_ + "\\DATA\\SUB\\CUST.DBF";
  // The temporary folder's own slashes are turned as well, so the whole name is in DOS form, drive
  // letter included.
  for (char& c : dos) c = c == '/' ? '\\' : c;
  OFSTRUCT of;
  const HFILE h = OpenFile(dos.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(h, HFILE_ERROR) << dos;
  EXPECT_EQ(std::string(of.szPathName), path("data/Sub/cust.dbf"));
  char buf[4];
  EXPECT_EQ(_lread(h, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "rows");
  EXPECT_EQ(_lclose(h), 0);

  // Relative to the current folder, mixed separators and case.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  const HFILE r = OpenFile("Data/sub\\Cust.Dbf", &of, OF_READ);
  ASSERT_NE(r, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), path("data/Sub/cust.dbf"));
  EXPECT_EQ(_lclose(r), 0);
}

TEST_F(FilesTest, NewFileKeepsCallersSpelling) {
  ::umask(022);
  ASSERT_EQ(::mkdir(path("data").c_str(), 0777), 0);
  const std::string dos = dir_ + "\\DATA\\NewFile.DBF";
  OFSTRUCT of;
  const HFILE h = OpenFile(dos.c_str(), &of, OF_CREATE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), path("data/NewFile.DBF"));
  EXPECT_EQ(_lwrite(h, "abc", 3), 3u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_TRUE(exists("data/NewFile.DBF"));
  struct stat st;
  ASSERT_EQ(::stat(path("data/NewFile.DBF").c_str(), &st), 0);
  // 0644 is what remains of 0666 under the umask of 022 set at the start of the test.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // Opening it again by another spelling finds the same file.
  const HFILE again = OpenFile((dir_ + "/data/newfile.dbf").c_str(), &of, OF_READ);
  ASSERT_NE(again, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), path("data/NewFile.DBF"));
  EXPECT_EQ(_lclose(again), 0);
}

TEST_F(FilesTest, CreateTruncatesAnExistingFileWhateverItsCase) {
  write_file("old.dbf", "0123456789");
  OFSTRUCT of;
  const HFILE h = OpenFile(path("OLD.DBF").c_str(), &of, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), path("old.dbf"));
  // Seeking to the end returns the length, so this shows that the file is already empty while the
  // handle is open.
  EXPECT_EQ(_llseek(h, 0, 2), 0);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(read_file("old.dbf"), "");
  // The existing file was reused under its own spelling; a second one differing only in case must
  // not appear.
  EXPECT_FALSE(exists("OLD.DBF"));
}

TEST_F(FilesTest, OfExist) {
  write_file("here.txt", "x");
  OFSTRUCT of;
  const int handles = kordin::kernel::open_file_count();
  // Success is a positive number, but the file does not stay open, which the unchanged handle
  // count below confirms. There is nothing for the caller to close.
  EXPECT_GT(OpenFile(path("HERE.TXT").c_str(), &of, OF_EXIST), 0);
  EXPECT_EQ(of.nErrCode, 0);
  EXPECT_EQ(std::string(of.szPathName), path("here.txt"));
  EXPECT_EQ(kordin::kernel::open_file_count(), handles);
  EXPECT_EQ(OpenFile(path("missing.txt").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_FILE_NOT_FOUND);
  // A missing folder gives a different error from a missing file in a folder that exists.
  EXPECT_EQ(OpenFile(path("nofolder/missing.txt").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_PATH_NOT_FOUND);
  // A file held exclusively still exists.
  const HFILE h = OpenFile(path("here.txt").c_str(), &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  // The existence check must not be subject to the share modes, since an ordinary open would be
  // refused here.
  EXPECT_GT(OpenFile(path("here.txt").c_str(), &of, OF_EXIST), 0);
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, OfDelete) {
  write_file("gone.txt", "x");
  OFSTRUCT of;
  EXPECT_GT(OpenFile(path("GONE.TXT").c_str(), &of, OF_DELETE), 0);
  EXPECT_FALSE(exists("gone.txt"));
  EXPECT_EQ(OpenFile(path("GONE.TXT").c_str(), &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, DOS_ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, OfParseOnlyFillsTheName) {
  ASSERT_EQ(::mkdir(path("Data").c_str(), 0777), 0);
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  OFSTRUCT of;
  // Filling the structure with a nonzero pattern proves that the fields checked below were written
  // by OpenFile and were not zero by chance.
  std::memset(&of, 0x55, sizeof of);
  EXPECT_EQ(OpenFile("C:DATA\\New.Txt", &of, OF_PARSE), 0);
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(of.nErrCode, 0);
  // The stored name is absolute, with the existing folder spelled as on disk and the new file as
  // the caller wrote it.
  EXPECT_EQ(std::string(of.szPathName), path("Data/New.Txt"));
  EXPECT_FALSE(exists("Data/New.Txt"));
  // OF_PARSE takes precedence over OF_CREATE: the name is worked out and nothing is created.
  EXPECT_EQ(OpenFile(path("Data/New.Txt").c_str(), &of, OF_PARSE | OF_CREATE), 0);
  EXPECT_FALSE(exists("Data/New.Txt"));
}

TEST_F(FilesTest, OfReopenUsesTheStoredName) {
  write_file("table.dbf", "abc");
  OFSTRUCT of;
  HFILE h = OpenFile(path("TABLE.DBF").c_str(), &of, OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lclose(h), 0);
  // Moving away shows that the reopen relies on the full path stored in the structure and not on
  // the current folder.
  ASSERT_EQ(::chdir("/"), 0);
  // The name argument is null, so the file comes from szPathName; the structure must therefore be
  // kept unchanged since the earlier open. The access mode is taken from the new style: the first
  // open was read-only, this one can write.
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), path("table.dbf"));
  EXPECT_EQ(_lwrite(h, "X", 1), 1u);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(read_file("table.dbf"), "Xbc");
}

TEST_F(FilesTest, OpeningAFolderIsDenied) {
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0777), 0);
  OFSTRUCT of;
  EXPECT_EQ(OpenFile(path("FOLDER").c_str(), &of, OF_READ), HFILE_ERROR);
  // On Linux a plain open of a folder for reading succeeds, so the refusal has to be made
  // explicitly.
  EXPECT_EQ(of.nErrCode, DOS_ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, WriteOfNothingTruncatesAtThePosition) {
  write_file("cut.dat", "0123456789");
  OFSTRUCT of;
  const HFILE h = OpenFile(path("cut.dat").c_str(), &of, OF_READWRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 4, 0), 4);
  // A write of zero bytes sets the file's length to the current position: at 4, the 10 bytes
  // become "0123".
  EXPECT_EQ(_lwrite(h, "", 0), 0u);
  EXPECT_EQ(_llseek(h, 0, 2), 4);
  // Cutting beyond the end extends the file, as DOS does.
  EXPECT_EQ(_llseek(h, 6, 0), 6);
  // No bytes are taken from the buffer, so it may be null.
  EXPECT_EQ(_hwrite(h, nullptr, 0), 0);
  EXPECT_EQ(_llseek(h, 0, 2), 6);
  EXPECT_EQ(_lclose(h), 0);
  // The length is given explicitly, because a string built from the literal alone would stop at
  // the first zero byte.
  EXPECT_EQ(read_file("cut.dat"), std::string("0123\0\0", 6));
}

TEST_F(FilesTest, SeekOrigins) {
  write_file("s.dat", "abcdefghij");
  const HFILE h = _lopen(path("s.dat").c_str(), OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  // Origins 0, 1 and 2 are the start, the current position and the end. The four seeks give 3, 3 +
  // 2 = 5, 5 - 1 = 4 and, in a file of 10 bytes, 10 - 2 = 8, where the letter is 'i'.
  EXPECT_EQ(_llseek(h, 3, 0), 3);
  EXPECT_EQ(_llseek(h, 2, 1), 5);
  EXPECT_EQ(_llseek(h, -1, 1), 4);
  EXPECT_EQ(_llseek(h, -2, 2), 8);
  char c;
  EXPECT_EQ(_lread(h, &c, 1), 1u);
  EXPECT_EQ(c, 'i');
  EXPECT_EQ(_llseek(h, -100, 0), HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 0, 7), HFILE_ERROR);
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(FilesTest, ReadsAndWritesWholeBuffersAndStopAtTheEnd) {
  const HFILE h = _lcreat(path("big.dat").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  // More than the 65535 bytes a 16-bit count can hold, so the long calls have to carry the whole
  // length.
  std::vector<char> data(300000);
  // The pattern runs through all 256 byte values before it repeats, so lost or shifted blocks show
  // up unless the shift is a multiple of 256.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  EXPECT_EQ(_hwrite(h, data.data(), static_cast<LONG>(data.size())),
            static_cast<LONG>(data.size()));
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  // Ten bytes more than the file holds: the read asks for 300010 and must return 300000 without an
  // error.
  std::vector<char> back(data.size() + 10);
  EXPECT_EQ(_hread(h, back.data(), static_cast<LONG>(back.size())),
            static_cast<LONG>(data.size()));
  back.resize(data.size());
  EXPECT_EQ(back, data);
  EXPECT_EQ(_lread(h, back.data(), 10), 0u);  // at the end
  EXPECT_EQ(_lclose(h), 0);
}

// Positional reads and writes leave the handle's position where it was.
TEST_F(FilesTest, PositionalReadsAndWritesKeepThePosition) {
  const HFILE h = _lcreat(path("at.dat").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  ASSERT_EQ(_lwrite(h, "0123456789", 10), 10u);
  // Only a change in this number matters; the test does not rely on how far it moves.
  const uint64_t generation = kordin::kernel::write_generation();
  EXPECT_EQ(kordin::kernel::write_at(h, 12, "AB", 2), 2u);  // past the end: the gap is zeros
  EXPECT_NE(kordin::kernel::write_generation(), generation);
  // A seek of 0 from the current position just reports it: still 10 after the first write,
  // although write_at put bytes at 12 and 13.
  EXPECT_EQ(_llseek(h, 0, 1), 10);
  char back[14] = {};
  EXPECT_EQ(kordin::kernel::read_at(h, 0, back, sizeof back), 14u);
  EXPECT_EQ(std::string(back, 14), std::string("0123456789\0\0AB", 14));
  // The file is 14 bytes long, so only one byte is left at offset 13.
  EXPECT_EQ(kordin::kernel::read_at(h, 13, back, 5), 1u);  // stops at the end
  EXPECT_EQ(kordin::kernel::write_at(h, -1, "A", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(kordin::kernel::write_at(h, 0, "A", 1), static_cast<UINT>(HFILE_ERROR));
}

// A file in the test's folder lies on this machine's disk; /proc is no disk at all and counts
// as a file system that must be asked through a lock.
TEST_F(FilesTest, LocalDisksAreToldFromOtherFileSystems) {
  const HFILE h = _lcreat(path("here.dat").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  struct statfs status;
  ASSERT_EQ(::statfs(path("here.dat").c_str(), &status), 0);
  const bool local = kordin::kernel::file_is_local(h);
  EXPECT_EQ(_lclose(h), 0);
  std::ostringstream type;
  type << std::hex << status.f_type;
  KORDIN_REQUIRE_SERVICE("local disk", local,
                         "the test folder's file system (" + type.str() + ") is not known as a local one");
  OFSTRUCT of;
  const HFILE proc = OpenFile("/proc/self/status", &of, OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(proc, HFILE_ERROR);
  EXPECT_FALSE(kordin::kernel::file_is_local(proc));
  EXPECT_EQ(_lclose(proc), 0);
  EXPECT_FALSE(kordin::kernel::file_is_local(proc));  // closed
}

TEST_F(FilesTest, DiskFullGivesTheShortCount) {
  // A file size limit stands in for the full disk: writes past it fail with EFBIG, which
  // tells the writer the same as ENOSPC.
  write_file("full.dat", "");
  const std::string name = path("full.dat");
  EXPECT_EQ(run_in_child([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{4, 4};
              if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
              OFSTRUCT of;
              const HFILE h = OpenFile(name.c_str(), &of, OF_WRITE | OF_SHARE_DENY_NONE);
              if (h == HFILE_ERROR) return 11;
              if (_lwrite(h, "abcdef", 6) != 4u) return 12;  // as much as fits
              if (_hwrite(h, "abc", 3) != 0) return 13;
              if (kordin::kernel::write_at(h, 2, "xyz", 3) != 2u) return 14;
              return _lclose(h) == 0 ? 0 : 15;
            }),
            0);
  EXPECT_EQ(read_file("full.dat"), "abxy");
}

// Only regular files open: a FIFO, a device or a folder is refused at once, whatever the
// style (a FIFO would otherwise wait for a writer for ever), and nothing is created or cut.
TEST_F(FilesTest, OnlyRegularFilesOpen) {
  ASSERT_EQ(::mkfifo(path("pipe.dbf").c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(path("folder.dbf").c_str(), 0777), 0);
  for (const std::string& name : {path("PIPE.DBF"), path("folder.dbf"), std::string("/dev/null")}) {
    for (const UINT style : {OF_READ | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_EXCLUSIVE,
                             OF_WRITE | OF_SHARE_DENY_WRITE, OF_CREATE | OF_READWRITE, OF_EXIST}) {
      SCOPED_TRACE(name + " style " + std::to_string(style));
      OFSTRUCT of;
      EXPECT_EQ(OpenFile(name.c_str(), &of, style), HFILE_ERROR);
      EXPECT_EQ(of.nErrCode, DOS_ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(_lopen(name.c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat(name.c_str(), 0), HFILE_ERROR);
  }
  struct stat st;
  ASSERT_EQ(::stat(path("pipe.dbf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FilesTest, HandlesAndClose) {
  // A number never handed out, a standard handle and the error value itself must all be turned
  // down.
  EXPECT_EQ(_lclose(5000), HFILE_ERROR);
  EXPECT_EQ(_lclose(0), HFILE_ERROR);
  EXPECT_EQ(_lclose(HFILE_ERROR), HFILE_ERROR);
  char c;
  EXPECT_EQ(_lread(5000, &c, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lwrite(5000, &c, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_llseek(5000, 0, 0), HFILE_ERROR);
  write_file("h.dat", "x");
  const HFILE a = _lopen(path("h.dat").c_str(), OF_READ);
  const HFILE b = _lopen(path("h.dat").c_str(), OF_READ);
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_NE(b, HFILE_ERROR);
  EXPECT_GT(a, 4);
  EXPECT_GT(b, 4);
  // Two opens of one file get separate handles, and closing one leaves the other usable for its
  // own close.
  EXPECT_NE(a, b);
  EXPECT_EQ(_lclose(a), 0);
  EXPECT_EQ(_lclose(a), HFILE_ERROR);
  EXPECT_EQ(_lclose(b), 0);
}

TEST_F(FilesTest, LcreatMakesReadOnlyFilesWithAttributeOne) {
  const HFILE h = _lcreat(path("ro.dat").c_str(), 1);
  ASSERT_NE(h, HFILE_ERROR);
  // Access is checked when a file is opened, so the creating handle can still write although the
  // file's mode is read-only.
  EXPECT_EQ(_lwrite(h, "ok", 2), 2u);
  EXPECT_EQ(_lclose(h), 0);
  struct stat st;
  ASSERT_EQ(::stat(path("ro.dat").c_str(), &st), 0);
  // The mask 0222 covers the write bits of owner, group and others, none of which may be set.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(read_file("ro.dat"), "ok");
}

TEST_F(FilesTest, HandleTableIsThreadSafe) {
  write_file("m.dat", "x");
  const std::string name = path("m.dat");
  const int before = kordin::kernel::open_file_count();
  std::vector<std::thread> threads;
  // One counter per thread, so the threads need no lock among themselves; the expectations run on
  // the main thread afterwards.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads are running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const HFILE h = _lopen(name.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        char c = 0;
        if (h == HFILE_ERROR || _lread(h, &c, 1) != 1 || c != 'x' || _lclose(h) != 0) {
          ++failures[static_cast<size_t>(t)];
        }
      }
    });
  }
  // All threads must have ended before the counters and the handle count are read; by then 8 times
  // 200 opens have come and gone.
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  EXPECT_EQ(kordin::kernel::open_file_count(), before);
}

}  // namespace
