// The kordin tool as a user runs it: output, exit codes, and errors as numbered messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "support/dbf_builder.h"
#include "support/temp_folder.h"

namespace kordin::testing {
namespace {

struct ToolRun {
  int code;
  std::string out;  // stdout and stderr together
};

class KordinToolTest : public ::testing::Test {
 protected:
  ToolRun run(const std::string& arguments) {
    const std::string command = "KORDIN_WININI=" + folder_.file("win.ini") +
                                " KORDIN_DISPLAY=headless " KORDIN_TOOL " " + arguments + " 2>&1";
    ToolRun result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.out.append(chunk.data(), got);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
  std::string table() {
    const std::string path = folder_.file("people.dbf");
    DbfBuilder({{"NAME", 'C', 8}, {"AGE", 'N', 3}})
        .record({"ANNA", " 31"})
        .record({"OTTO", " 52"}, true)
        .write(path);
    return path;
  }
  TempFolder folder_;
};

TEST_F(KordinToolTest, InfoAndList) {
  const std::string path = table();
  const ToolRun info = run("info " + path);
  EXPECT_EQ(info.code, 0) << info.out;
  EXPECT_NE(info.out.find("records  2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("AGE"), std::string::npos) << info.out;
  const ToolRun list = run("list " + path);
  EXPECT_EQ(list.code, 0) << list.out;
  EXPECT_NE(list.out.find("ANNA"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("*"), std::string::npos) << "the deleted record is marked";
}

TEST_F(KordinToolTest, SetThenGet) {
  const std::string path = table();
  EXPECT_EQ(run("set " + path + " 2 AGE 7").code, 0);
  const ToolRun get = run("get " + path + " 2 AGE");
  EXPECT_EQ(get.code, 0) << get.out;
  EXPECT_NE(get.out.find("  7"), std::string::npos) << get.out;
}

TEST_F(KordinToolTest, EvalAndWhere) {
  const std::string path = table();
  const ToolRun eval = run("eval " + path + " \"AGE * 2\" 1");
  EXPECT_EQ(eval.code, 0) << eval.out;
  EXPECT_NE(eval.out.find("62"), std::string::npos) << eval.out;
  const ToolRun where = run("list " + path + " --where \"AGE > 40\"");
  EXPECT_EQ(where.code, 0) << where.out;
  EXPECT_NE(where.out.find("OTTO"), std::string::npos) << where.out;
  EXPECT_EQ(where.out.find("ANNA"), std::string::npos) << where.out;
}

TEST_F(KordinToolTest, ErrorsAreNumberedMessagesWithAFailingExitCode) {
  const ToolRun missing = run("info " + folder_.file("none.dbf"));
  EXPECT_NE(missing.code, 0);
  EXPECT_NE(missing.out.find("620 File open error"), std::string::npos) << missing.out;
  const ToolRun field = run("get " + table() + " 1 NOSUCH");
  EXPECT_NE(field.code, 0);
  EXPECT_NE(field.out.find("944 Invalid field name"), std::string::npos) << field.out;
  const ToolRun unknown = run("frobnicate");
  EXPECT_EQ(unknown.code, 2);
}

TEST_F(KordinToolTest, DemoRunsToTheEnd) {
  const ToolRun demo = run("demo " + folder_.file("demo"));
  EXPECT_EQ(demo.code, 0) << demo.out;
  EXPECT_NE(demo.out.find("The records"), std::string::npos) << demo.out;
}

}  // namespace
}  // namespace kordin::testing
