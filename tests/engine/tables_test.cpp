// Opening, selecting, naming and closing tables.
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "tests/engine/engine_fixture.h"
#include "platform/kernel/dos_services.h"
#include "platform/kernel/tasks.h"

namespace kordin::testing {
namespace {

using engine::engine;

class TablesTest : public EngineTest {};

TEST_F(TablesTest, SameTableByAnotherSpellingIsTheSameWorkArea) {
  customers("cust.dbf");
  const std::string upper_without_extension = file("CUST");
  const int16_t first = KDUSEDBF(upper_without_extension.c_str());
  ASSERT_EQ(first, 1);
  EXPECT_EQ(KDUSEDBF(file("cust.dbf").c_str()), first);
  // Where KDUSEDBF finds the open table and returns its number, KDUSEDBFAGAIN gives the same file
  // a second work area and makes that one current.
  const int16_t again = KDUSEDBFAGAIN(upper_without_extension.c_str());
  EXPECT_EQ(again, 2);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDDBFCURRENT(), again);
  EXPECT_TRUE(errors().empty());
}

TEST_F(TablesTest, OpeningGivesTheSettingsTheirDefaultsAgain) {
  customers("cust.dbf");
  ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 1);
  // The reference stays usable through the second KDUSEDBF because that call reuses the same work
  // area and adds none.
  engine::WorkArea& area = *engine::current_work_area();
  // Each value set here differs from its default, so the checks below show that opening a table
  // that is already open resets them too.
  area.exact = 1;
  area.browse.scroll_limit = 1200;
  area.browse.three_d = 0;
  area.browse_placement.width = 300;
  area.join.no_auto = 1;
  ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 1);  // the open table, opened again
  EXPECT_EQ(area.exact, 0);
  EXPECT_EQ(area.browse.scroll_limit, 5000);
  EXPECT_EQ(area.browse.row_capacity, 3);
  EXPECT_EQ(area.browse.menu_bar, 1);
  EXPECT_EQ(area.browse.print_item, 1);
  EXPECT_EQ(area.browse.three_d, 1);
  EXPECT_EQ(area.browse.marked_column, 0);
  EXPECT_EQ(area.browse_placement.width, 0);
  EXPECT_EQ(area.join.no_auto, 0);
  EXPECT_EQ(area.owner_task, GetCurrentTask());
}

TEST_F(TablesTest, FullNameIsUpperCaseWithExtension) {
  customers("cust.dbf");
  ASSERT_NE(KDUSEDBF(file("cust").c_str()), 0);
  std::string expected = file("CUST.DBF");
  // The cast to unsigned char matters: toupper has undefined behaviour for negative values, which
  // a plain char may hold.
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(text(KDDBFNAME()), expected);
  EXPECT_EQ(KDAREADBF(file("Cust.Dbf").c_str()), 1);
  EXPECT_EQ(KDAREADBF(file("other").c_str()), 0);
}

TEST_F(TablesTest, ExclusiveOpenOfAnOpenTableFailsQuietly) {
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  // A refusal because this program already has the table open is told by the 0 alone; a missing
  // file, in the next test, also reports an error.
  EXPECT_EQ(KDUSEDBFEX(file("cust").c_str()), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(TablesTest, MissingFileReports620WithTheNameAndKeepsTheCurrentArea) {
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  EXPECT_EQ(KDUSEDBF(file("nothere").c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileOpen});
  const std::vector<uint8_t> record = error_record();
  ASSERT_FALSE(record.empty());
  // The argument is stored inside the record as zero-terminated text, so the string is built from
  // its first byte. It carries the completed name, in upper case and with the extension.
  const std::string argument(reinterpret_cast<const char*>(&record[engine::kErrorArgumentOffset]));
  EXPECT_NE(argument.find("NOTHERE.DBF"), std::string::npos);
  EXPECT_EQ(KDDBFCURRENT(), 1);
}

// The work area keeps 79 characters of a name; a longer one would open a file of another name.
TEST_F(TablesTest, NamesTooLongForTheWorkAreaAreRefused) {
  // 70 characters of folder and 9 for the slash and CUST.DBF already make 79, before the temporary
  // path in front of them is counted.
  const std::string folder = file(std::string(70, 'd'));
  std::filesystem::create_directories(folder);
  // The file really exists, so the refusal can come only from the length of its name.
  DbfBuilder({{"A", 'C', 1}}).record({"x"}).write(folder + "/cust.dbf");
  EXPECT_EQ(KDUSEDBF((folder + "/cust").c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileNameInvalid});
  EXPECT_EQ(KDDBFCURRENT(), 0);
}

TEST_F(TablesTest, ReadOnlyFileOnDiskOpensWithKdUseDbfRo) {
  const std::string path = customers();
  const auto before = read_file(path);
  chmod(path.c_str(), 0444);
  ASSERT_EQ(KDUSEDBFRO(file("cust").c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(read_file(path), before) << "a read-only table keeps its header";
  chmod(path.c_str(), 0644);
}

TEST_F(TablesTest, SelectingAClosedNumberKeepsTheCurrentTable) {
  customers("a.dbf");
  customers("b.dbf");
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  // KDSELECTDBF returns the number that was current before the call, whether or not the selection
  // succeeds. That is why selecting 1 below also answers 2.
  EXPECT_EQ(KDSELECTDBF(7), 2);
  EXPECT_EQ(KDDBFCURRENT(), 2);
  EXPECT_EQ(KDSELECTDBF(1), 2);
  EXPECT_EQ(KDDBFCURRENT(), 1);
}

TEST_F(TablesTest, AnAliasNamesOneTable) {
  customers("a.dbf");
  customers("b.dbf");
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  EXPECT_EQ(KDSETALIAS("cust", 1), -1);
  // Aliases are compared without regard to case, so this clashes with table 1's "cust". Table 1
  // itself may take the name again in another spelling.
  EXPECT_EQ(KDSETALIAS("CUST", 2), 0);
  EXPECT_EQ(KDSETALIAS("Cust", 1), -1);
  EXPECT_EQ(KDSETALIAS("", 1), 0);
  // Nine characters are one too many, and like the empty alias above the name is refused without
  // an error number being checked.
  EXPECT_EQ(KDSETALIAS("NINECHARS", 1), 0);
  EXPECT_EQ(KDSETALIAS("OTHER", 9), 0);
}

TEST_F(TablesTest, CloseWithNothingSelectedSaysNothing) {
  EXPECT_EQ(KDCLOSE(), 0);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrNoDatabase});
}

TEST_F(TablesTest, CloseMakesTheTasksFirstRemainingTableCurrent) {
  customers("a.dbf");
  customers("b.dbf");
  ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  EXPECT_EQ(KDCLOSE(), -1);
  // The current number and the task's selection entry are separate: closing moves the number on to
  // table 1 but leaves the entry empty. Calls that need a table therefore fail until KDSELECTDBF
  // fills it again.
  EXPECT_EQ(KDDBFCURRENT(), 1);
  // The task's one default selection named the closed table: it must select again.
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrNoDatabase});
  EXPECT_EQ(KDSELECTDBF(1), 1);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(KDDBFCURRENT(), 0);
}

// Closing a table opened read-only leaves its header as it was; closing one opened for
// reading and writing stamps today's date and the real count, even when nothing was changed.
TEST_F(TablesTest, DateOfLastUpdateAndTheStampAtClose) {
  const std::string path = file("old.dbf");
  DbfBuilder({{"NAME", 'C', 5}}).record({"A"}).date(130, 7, 4).claimed_count(99).write(path);
  const std::vector<uint8_t> untouched = read_file(path);
  ASSERT_EQ(KDUSEDBFRO(path.c_str()), 1);
  KDGO(1);
  EXPECT_EQ(text(KDFIELD("NAME")), "A    ");
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(read_file(path), untouched) << "a read-only table is never stamped";
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(text(KDDBFDATE()), "07/04/30");
  KDSETDATE(7);
  EXPECT_EQ(text(KDDBFDATE()), "04-07-30");
  KDGO(1);
  EXPECT_EQ(KDCLOSE(), -1);
  const auto bytes = read_file(path);
  const kernel::LocalTime now = kernel::local_time();
  EXPECT_EQ(bytes[1], now.year - 1900);
  EXPECT_EQ(bytes[2], now.month);
  EXPECT_EQ(bytes[3], now.day);
  EXPECT_EQ(bytes[4], 1) << "the count written is the real one";
  EXPECT_EQ(bytes[5] | bytes[6] | bytes[7], 0);
  EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.end(), untouched.begin() + 8, untouched.end()))
      << "only the date and the count are written";
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  char today[16];
  std::snprintf(today, sizeof today, "%02d-%02d-%02d", now.day, now.month, now.year % 100);
  EXPECT_EQ(text(KDDBFDATE()), today);
}

TEST_F(TablesTest, DateWithoutATableIs1980) {
  // The caller still gets a well-formed date along with the error.
  EXPECT_EQ(text(KDDBFDATE()), "01/01/80");
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrNoDatabase});
}

TEST_F(TablesTest, CloseAllLeavesAnotherTasksTablesOpen) {
  customers("a.dbf");
  customers("b.dbf");
  const HTASK other = kernel::new_task_handle();
  {
    // Calls inside this block act for the other task. The scope ends with the block, so table b
    // below belongs to the test's own task.
    kernel::TaskScope as_other(other);
    ASSERT_EQ(KDUSEDBF(file("a").c_str()), 1);
  }
  ASSERT_EQ(KDUSEDBF(file("b").c_str()), 2);
  EXPECT_EQ(KDCLOSEALL(), -1);
  EXPECT_EQ(KDAREADBF(file("b").c_str()), 0);
  EXPECT_EQ(KDAREADBF(file("a").c_str()), 1);
  // Acting as the other task again shows that its selection survived too, not merely the open
  // file.
  kernel::TaskScope as_other(other);
  EXPECT_EQ(KDNUMRECS(), 3);
}

TEST_F(TablesTest, FileFindsWildcards) {
  customers("cust.dbf");
  EXPECT_EQ(KDFILE(file("CUST.DBF").c_str()), -1);
  EXPECT_EQ(KDFILE(file("c*.dbf").c_str()), -1);
  EXPECT_EQ(KDFILE(file("x*.dbf").c_str()), 0);
}

TEST_F(TablesTest, ASeventeenthTableGrowsTheTableOfWorkAreas) {
  for (int i = 0; i < 17; ++i) customers("t" + std::to_string(i) + ".dbf");
  for (int i = 0; i < 17; ++i) {
    ASSERT_EQ(KDUSEDBF(file("t" + std::to_string(i)).c_str()), i + 1);
  }
  // The table of work areas grew from 16 to 21 records, a step of 5, when the seventeenth table
  // was opened.
  EXPECT_EQ(engine().work_areas.count(), 21);
  EXPECT_EQ(KDAREADBF(file("t0").c_str()), 1) << "earlier tables keep their numbers";
  EXPECT_EQ(KDSELECTDBF(1), 17);
  EXPECT_EQ(KDNUMRECS(), 3);
}

// A child process holds the table exclusively: our shared open must fail, and the other way.
TEST_F(TablesTest, ExclusiveOpenExcludesOtherPrograms) {
  const std::string path = customers();
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    engine::reset_engine_for_tests();
    KDSETERRORMETHOD(1);
    const char answer = KDUSEDBFEX(path.c_str()) ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char go;
    (void)!read(release[0], &go, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  EXPECT_EQ(KDUSEDBF(path.c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileOpen});
  (void)!write(release[1], "x", 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0) << "the other program did not end cleanly";
  EXPECT_NE(KDUSEDBF(path.c_str()), 0) << "free again once the other program closed it";
}

}  // namespace
}  // namespace kordin::testing
