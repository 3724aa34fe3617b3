// A fresh engine with a small staff table open, and helpers that compile an expression and
// show its postfix items as text.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"

namespace kordin::testing {

class ExpressionTest : public EngineTest {
 protected:
  void SetUp() override;

  // STAFF: NAME C10, AMOUNT N8.2, HIRED D8, ACTIVE L1, NOTES M10, LEFTON D8, COUNT N3.
  // Record 1 SMITH (hired 1993-01-05, never left), record 2 JONES (deleted, negative amount,
  // no dates).
  std::string staff_path() const { return file("staff.dbf"); }
  // OTHER: CODE C4 with one record "ZZ"; it becomes the current table.
  int open_other();

  // Reads record n of the current table into its buffer.
  void go(int n);

  // The compiled items of `text` after its header, as text: fields as NAME/code, constants
  // as 'text' and numbers, rows as name/argument letters ("=/CC"); "error N" when the compile
  // failed with N (and any further errors reported after it).
  std::string items(const std::string& text);

  // The value of `text` (normalized) as "type:bytes", numbers printed with %g; "error N"
  // after a failure.
  std::string value(const std::string& text);

  // Tables of cases: the text and what items() or value() should give for it.
  struct Case {
    const char* text;
    const char* expected;
  };
  void expect_items(std::initializer_list<Case> cases);
  void expect_values(std::initializer_list<Case> cases);

  int staff_ = 0;
};

}  // namespace kordin::testing
