// The kordin tool as a user runs it: output, exit codes, and errors as numbered messages.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"
#include "tests/support/services.h"

namespace kordin::testing {
namespace {

// Adds to ToolTest a small table for tests that need no special data. Its second record is
// deleted, yet is still counted, read, changed and listed.
class KordinToolTest : public ToolTest {
 protected:
  std::string table() {
    const std::string path = file("people.dbf");
    DbfBuilder({{"NAME", 'C', 8}, {"AGE", 'N', 3}})
        .record({"ANNA", " 31"})
        .record({"OTTO", " 52"}, true)
        .write(path);
    return path;
  }
};

TEST_F(KordinToolTest, InfoAndList) {
  const std::string path = table();
  const ToolRun info = run("info " + path);
  EXPECT_EQ(info.code, 0) << info.out;
  EXPECT_NE(info.out.find("records    2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("AGE"), std::string::npos) << info.out;
  const ToolRun list = run("list " + path);
  EXPECT_EQ(list.code, 0) << list.out;
  EXPECT_NE(list.out.find("ANNA"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("*"), std::string::npos) << "the deleted record is marked";
}

TEST_F(KordinToolTest, SetThenGet) {
  const std::string path = table();
  // Record 2 is the deleted one, and both commands still reach it. Each run is a process of its
  // own, so get sees the 7 only if set brought it to the file.
  EXPECT_EQ(run("set " + path + " 2 AGE 7").code, 0);
  const ToolRun get = run("get " + path + " 2 AGE");
  EXPECT_EQ(get.code, 0) << get.out;
  EXPECT_EQ(get.out, "7\n") << "a number as a number";
}

TEST_F(KordinToolTest, EvalAndWhere) {
  const std::string path = table();
  // The trailing 1 picks the record: ANNA's AGE is 31, and 31 * 2 gives 62.
  const ToolRun eval = run("eval " + path + " \"AGE * 2\" 1");
  EXPECT_EQ(eval.code, 0) << eval.out;
  EXPECT_NE(eval.out.find("62"), std::string::npos) << eval.out;
  // OTTO's 52 passes and ANNA's 31 does not; being deleted does not keep OTTO out. Without the
  // quotes the shell would take > as a redirection.
  const ToolRun where = run("list " + path + " --where \"AGE > 40\"");
  EXPECT_EQ(where.code, 0) << where.out;
  EXPECT_NE(where.out.find("OTTO"), std::string::npos) << where.out;
  EXPECT_EQ(where.out.find("ANNA"), std::string::npos) << where.out;
}

TEST_F(KordinToolTest, ErrorsAreNumberedMessagesWithAFailingExitCode) {
  const ToolRun missing = run("info " + file("none.dbf"));
  EXPECT_EQ(missing.code, 4);
  EXPECT_NE(missing.out.find("none.dbf: no such file"), std::string::npos) << missing.out;
  const ToolRun field = run("get " + table() + " 1 NOSUCH");
  EXPECT_NE(field.code, 0);
  EXPECT_NE(field.out.find("944 Invalid field name"), std::string::npos) << field.out;
  const ToolRun unknown = run("frobnicate");
  EXPECT_EQ(unknown.code, 2);
}

// A FIFO, a device or a folder where a table, index, memo or code-page file should be is
// refused at once with its name (the engine's open error where the engine opens it); nothing
// waits for the other end of a FIFO.
TEST_F(KordinToolTest, OnlyRegularFilesAreOpened) {
  const std::string pipe = file("pipe.dbf");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const std::string people = table();
  const std::vector<std::string> commands = {
      "info P", "list P", "eval P NAME", "get P 1 NAME", "set P 1 NAME X", "memo P 1 NOTES",
      "import-picture P 1 NOTES x.bmp", "index P x.ntx NAME", "reindex P x.ntx", "seek P x.ntx A",
      "check P x.ntx", "copy P out.dbf", "append T P", "append P T", "delete P 1", "recall P 1",
      "zap P", "pack P", "browse P", "print P"};
  for (std::string command : commands) {
    for (size_t at; (at = command.find(" P")) != std::string::npos;) command.replace(at, 2, " " + pipe);
    for (size_t at; (at = command.find(" T")) != std::string::npos;) command.replace(at, 2, " " + people);
    const ToolRun refused = run(command);
    EXPECT_NE(refused.code, 0) << command;
    EXPECT_NE(refused.code, 124) << command << " waited on the FIFO";
    // The tool refuses it by its name; a source to append from is the engine's to open (694).
    const bool named = refused.out.find(pipe + ": not a file") != std::string::npos;
    EXPECT_TRUE(named || refused.out.find("694") != std::string::npos) << command << ": " << refused.out;
  }
  for (const std::string& index : {file("fifo.ntx"), std::string("/dev/null"), folder_.path().string()}) {
    if (index == file("fifo.ntx")) {
      ASSERT_EQ(::mkfifo(index.c_str(), 0666), 0);
    }
    const ToolRun seek = run("seek " + people + " " + index + " ANNA");
    EXPECT_NE(seek.code, 0) << index;
    EXPECT_NE(seek.out.find(index + ": "), std::string::npos) << index << ": " << seek.out;
  }
  const std::string notes = file("notes.dbf");
  DbfBuilder memo_table({{"NAME", 'C', 8}, {"NOTES", 'M', 10}});
  memo_table.version(0x83);
  memo_table.record({"ANNA", "         1"}).write(notes);
  ASSERT_EQ(::mkfifo(file("NOTES.DBT").c_str(), 0666), 0);
  const ToolRun memo = run("memo " + notes + " 1 NOTES");
  EXPECT_NE(memo.code, 0);
  EXPECT_NE(memo.out.find("620 File open error"), std::string::npos) << memo.out;
  // A FIFO code-page file is no code page: the table is read as if it had none.
  ASSERT_EQ(::mkfifo(file("people.cpg").c_str(), 0666), 0);
  const ToolRun info = run("info " + people);
  EXPECT_EQ(info.code, 0) << info.out;
  EXPECT_NE(info.out.find("records    2"), std::string::npos) << info.out;
}

// Maintenance commands that fail change no byte of any file, and leave none behind.
TEST_F(KordinToolTest, FailingMaintenanceCommandsLeaveTheFilesAsTheyWere) {
  const std::string wide = folder_.file("wide.dbf");
  DbfBuilder({{"NAME", 'C', 400}}).record({"ANNA"}).write(wide);
  const std::string ntx = folder_.file("wide.ntx");
  const ToolRun fresh = run("index " + wide + " " + ntx + " NAME");
  EXPECT_NE(fresh.code, 0);
  EXPECT_NE(fresh.out.find("1110"), std::string::npos) << fresh.out;
  EXPECT_FALSE(std::filesystem::exists(ntx)) << "not even an empty file";
  const std::vector<uint8_t> table_before = read_file(wide);
  const std::vector<uint8_t> old_index(2048, 7);
  write_file(ntx, old_index);
  EXPECT_NE(run("index " + wide + " " + ntx + " NAME").code, 0);
  EXPECT_EQ(read_file(ntx), old_index);
  EXPECT_EQ(read_file(wide), table_before);

  // A pack whose memo file is missing stops before it touches the records; closing the table
  // it opened for writing stamps only the header's date.
  const std::string notes = folder_.file("notes.dbf");
  DbfBuilder memo_table({{"NAME", 'C', 8}, {"NOTES", 'M', 10}});
  memo_table.version(0x83);
  memo_table.record({"ANNA", "         1"}).record({"OTTO", ""}, true).write(notes);
  std::vector<uint8_t> notes_stamped = read_file(notes);
  EXPECT_NE(run("pack " + notes).code, 0);
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  notes_stamped[1] = static_cast<uint8_t>(today.tm_year);
  notes_stamped[2] = static_cast<uint8_t>(today.tm_mon + 1);
  notes_stamped[3] = static_cast<uint8_t>(today.tm_mday);
  EXPECT_EQ(read_file(notes), notes_stamped);
  for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
    EXPECT_EQ(item.path().string().find('$'), std::string::npos) << item.path();
  }
}

// The index commands on a table large enough for the progress bar: build, seek, check, a change
// made behind the index that the check catches, the rebuild that mends it, a conditional index,
// and a listing in index order through a filter.
TEST_F(KordinToolTest, IndexSeekCheckAndReindex) {
  constexpr int kCount = 25000;
  DbfBuilder builder({{"NAME", 'C', 8}, {"AGE", 'N', 3}});
  for (int r = 1; r <= kCount; ++r) {
    char name[9];
    std::snprintf(name, sizeof name, "N%05d", kCount + 1 - r);  // reverse of record order
    char age[4];
    std::snprintf(age, sizeof age, "%3d", r % 100);
    builder.record({name, age});
  }
  const std::string path = file("many.dbf");
  builder.write(path);
  const std::string ntx = file("name.ntx");
  const ToolRun index = run("index " + path + " " + ntx + " NAME");
  EXPECT_EQ(index.code, 0) << index.out;
  EXPECT_NE(index.out.find("25000 keys"), std::string::npos) << index.out;
  EXPECT_EQ(index.out.find("] 100%"), std::string::npos) << "a bar only on a terminal: " << index.out;
  // On a terminal (script(1) gives the run one) the bar is drawn.
  const std::string on_terminal = "script -qec \"KORDIN_WININI=" + file("win.ini") + " " KORDIN_TOOL " index " +
                                  path + " " + file("name2.ntx") + " NAME\" /dev/null";
  const ToolRun terminal = run_command(on_terminal);
  EXPECT_NE(terminal.out.find("] 100%"), std::string::npos) << "the progress bar: " << terminal.out;

  struct SeekCase {
    const char* key;
    int code;
    const char* shows;
  };
  for (const SeekCase& seek : {SeekCase{"N00001", 0, "found record 25000: N00001"},
                               SeekCase{"N0000", 0, "found record 25000"},
                               SeekCase{"N00001A", 1, "not found, next is record 24999: N00002"},
                               SeekCase{"Z", 1, "past the last key"}}) {
    const ToolRun found = run("seek " + path + " " + ntx + " " + seek.key);
    EXPECT_EQ(found.code, seek.code) << seek.key << ": " << found.out;
    EXPECT_NE(found.out.find(seek.shows), std::string::npos) << seek.key << ": " << found.out;
  }

  const ToolRun sound = run("check " + path + " " + ntx);
  EXPECT_EQ(sound.code, 0) << sound.out;
  EXPECT_NE(sound.out.find("consistent"), std::string::npos) << sound.out;
  ASSERT_EQ(run("set " + path + " 7 NAME A").code, 0);  // the index is not open: it falls behind
  const ToolRun behind = run("check " + path + " " + ntx);
  EXPECT_EQ(behind.code, 1) << behind.out;
  EXPECT_NE(behind.out.find("NOT consistent"), std::string::npos) << behind.out;
  const ToolRun rebuilt = run("reindex " + path + " " + ntx);
  EXPECT_EQ(rebuilt.code, 0) << rebuilt.out;
  EXPECT_EQ(run("check " + path + " " + ntx).code, 0);
  EXPECT_NE(run("seek " + path + " " + ntx + " A").out.find("found record 7"), std::string::npos);

  const std::string young = file("young.ntx");
  const ToolRun conditional = run("index " + path + " " + young + " NAME --for \"AGE < 2\"");
  EXPECT_EQ(conditional.code, 0) << conditional.out;
  EXPECT_NE(conditional.out.find("500 keys"), std::string::npos) << conditional.out;
  const ToolRun list =
      run("list " + path + " --index " + young + " --filter \"NAME > 'N24800'\"");
  EXPECT_EQ(list.code, 0) << list.out;
  const size_t first = list.out.find("N24801");
  const size_t second = list.out.find("N24901");
  EXPECT_NE(first, std::string::npos) << list.out;
  EXPECT_NE(second, std::string::npos) << list.out;
  EXPECT_LT(first, second) << "index order";
  EXPECT_EQ(list.out.find("N24802"), std::string::npos) << "outside the index's condition";
  EXPECT_EQ(list.out.find("N24701"), std::string::npos) << "outside the filter";
}

TEST_F(KordinToolTest, BrowseWithoutAScreenPicturesItsFirstPage) {
  const std::string path = table();
  const ToolRun browse = run("browse " + path + " --title People --filter \"AGE > 30\"");
  EXPECT_EQ(browse.code, 0) << browse.out;
  const std::string picture = folder_.file("people-browse.png");
  EXPECT_NE(browse.out.find("picture of the first page: " + picture), std::string::npos)
      << browse.out;
  EXPECT_NE(browse.out.find("closed without a pick"), std::string::npos) << browse.out;
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  std::filesystem::remove(picture);
  EXPECT_EQ(run("browse " + path + " --index").code, 2);
  const ToolRun refused = run("browse " + path + " --filter \"NAME\"");
  EXPECT_EQ(refused.code, 3) << refused.out;
  EXPECT_NE(refused.out.find("1406"), std::string::npos) << refused.out;
}

TEST_F(KordinToolTest, DemoRunsToTheEnd) {
  const ToolRun demo = run("demo " + file("demo"));
  EXPECT_EQ(demo.code, 0) << demo.out;
  EXPECT_NE(demo.out.find("The records"), std::string::npos) << demo.out;
}

TEST_F(KordinToolTest, PrintWritesTheBrowsePagesToTheDefaultPrinter) {
  KORDIN_REQUIRE_SERVICE("poppler", std::system("command -v pdftotext >/dev/null 2>&1") == 0,
                         "poppler-utils is not installed");
  const std::string path = file("people.dbf");
  DbfBuilder builder({{"NAME", 'C', 8}, {"AGE", 'N', 3}});
  for (int i = 200; i >= 1; --i) {  // stored last name first: the index puts them in order
    char name[16], age[8];
    std::snprintf(name, sizeof name, "N%03d", i);
    std::snprintf(age, sizeof age, "%3d", i % 100);
    builder.record({name, age});
  }
  builder.write(path);
  ASSERT_EQ(run("index " + path + " " + file("names.ntx") + " NAME").code, 0);
  const std::string spool = file("spool");
  const ToolRun printed = run("print " + path + " --index " + file("names.ntx"),
                              "KORDIN_WININI=" + file("win.ini") + " KORDIN_SPOOL=" + spool);
  ASSERT_EQ(printed.code, 0) << printed.out;
  EXPECT_NE(printed.out.find("printing " + path + " on PDF Printer,KDPDF,FILE:"), std::string::npos) << printed.out;
  const std::string pdf = spool + "/Kordin Print.pdf";
  EXPECT_NE(printed.out.find("printed 200 records to " + pdf), std::string::npos) << printed.out;
  auto page = [&](int n) {
    std::string text;
    const std::string command = "pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" +
                                pdf + "' - 2>/dev/null";
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t got;
      while ((got = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, got);
      pclose(p);
    }
    return text;
  };
  const std::string one = page(1), two = page(2);
  EXPECT_NE(one.find("people: Page 1"), std::string::npos) << one;
  EXPECT_NE(two.find("people: Page 2"), std::string::npos) << two;
  EXPECT_NE(two.find("NAME"), std::string::npos) << two;
  EXPECT_NE(two.find("AGE"), std::string::npos) << two;
  ASSERT_NE(one.find("N001"), std::string::npos) << one;
  EXPECT_LT(one.find("N001"), one.find("N002")) << "in the order of the index";
  EXPECT_EQ(run("print " + path + " --index").code, 2);
}

}  // namespace
}  // namespace kordin::testing
