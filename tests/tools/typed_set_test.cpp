// kordin set checks what it is given against the field: a refused value changes no byte of
// the table and says why; an accepted one is stored as the field's type stores it.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

struct SetCase {
  const char* field;
  const char* value;
  const char* stored;  // what get shows afterwards; null: refused
  const char* reason;  // a part of the refusal
};

class TypedSetTest : public ToolTest {
 protected:
  void SetUp() override {
    DbfBuilder({{"NAME", 'C', 20}, {"BORN", 'D', 8}, {"QTY", 'N', 5}, {"PRICE", 'N', 8, 2}, {"OK", 'L', 1}})
        .record({"ANNA", "19800101", "    1", "    1.00", "T"})
        .write(file("t.dbf"));
  }
};

TEST_F(TypedSetTest, ValuesAreCheckedAgainstTheirField) {
  const SetCase cases[] = {
      {"BORN", "1999-12-31", "1999-12-31", nullptr},
      {"BORN", "20000229", "2000-02-29", nullptr},
      {"BORN", "2020-13-45", nullptr, "BORN (D 8)"},
      {"BORN", "1900-02-29", nullptr, "not a date"},
      {"BORN", "hello", nullptr, "not a date"},
      {"QTY", "1234567", nullptr, "does not fit QTY (N 5)"},
      {"QTY", "-9999", "-9999", nullptr},
      {"QTY", "99999", "99999", nullptr},
      {"QTY", "-99999", nullptr, "does not fit"},
      {"QTY", "2.5", nullptr, "more decimals"},
      {"QTY", "12abc", nullptr, "not a number"},
      {"PRICE", "-9999.99", "-9999.99", nullptr},
      {"PRICE", "12.5", "12.50", nullptr},
      {"PRICE", "12.505", nullptr, "PRICE (N 8.2)"},
      {"OK", "maybe", nullptr, "true/false/yes/no"},
      {"OK", "no", "false", nullptr},
      {"OK", "Y", "true", nullptr},
      {"NAME", "abcdefghijabcdefghijabcdefghij", nullptr, "30 characters do not fit NAME (C 20)"},
      {"NAME", "Zoë", "Zoë", nullptr},
      {"NOPE", "1", nullptr, "has no field NOPE"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value);
    const std::vector<uint8_t> before = read_file(file("t.dbf"));
    const ToolRun set = run(std::string("set t.dbf 1 ") + c.field + " '" + c.value + "'");
    if (c.stored == nullptr) {
      EXPECT_EQ(set.code, 3) << set.out;
      EXPECT_NE(set.out.find(c.reason), std::string::npos) << set.out;
      EXPECT_EQ(read_file(file("t.dbf")), before);
    } else {
      EXPECT_EQ(set.code, 0) << set.out;
      EXPECT_EQ(run(std::string("get t.dbf 1 ") + c.field).out, std::string(c.stored) + "\n");
    }
  }
  EXPECT_EQ(run("set t.dbf 1 NAME abcdefghijabcdefghijabcdefghij --truncate").code, 0);
  EXPECT_EQ(run("get t.dbf 1 NAME").out, "abcdefghijabcdefghij\n");
}

TEST_F(TypedSetTest, CreateRefusesFieldsATableCannotHold) {
  for (const char* field : {"A:X:10", "A:N:0", "A:N:5:4", "A:D:5", "A:C:0", "A:C:300", "A:M:4", "1A:C:5", "A-B:C:5"}) {
    const ToolRun create = run(std::string("create new.dbf ") + field);
    EXPECT_EQ(create.code, 3) << field << "\n" << create.out;
    EXPECT_NE(create.out.find(std::string("field '") + field + "'"), std::string::npos) << create.out;
    EXPECT_FALSE(std::filesystem::exists(file("new.dbf"))) << field;
  }
  const ToolRun create = run("create new.dbf name:c:5 BORN:D OK:L PRICE:N:8:2 NOTES:M");
  EXPECT_EQ(create.code, 0) << create.out;
  const ToolRun info = run("info new.dbf");
  for (const char* line : {"NAME        C         5", "BORN        D         8", "OK          L         1",
                           "PRICE       N         8    2", "NOTES       M        10"}) {
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
  }
}

}  // namespace
}  // namespace kordin::testing
