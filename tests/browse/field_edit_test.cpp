// The field edit: the texts of each type, the entries it refuses and the stored forms of those
// it accepts; and the "FieldEdit" window over a browse cell, driven by double clicks and keys.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "browse/browse_range.h"
#include "browse/field_edit.h"
#include "browse/field_edit_entry.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "tests/engine/child_process.h"
#include "engine/error_numbers.h"
#include "kordin.h"
#include "platform/user/system.h"

namespace kordin::testing {
namespace {

using browse::WindowRecord;

// Covers field editing at two levels. The first four tests call the text functions directly: the
// initial text, the check of single keystrokes, the check of a whole entry and the form stored in
// the table. The rest open a real browse over a small goods table, where edit() double clicks a
// cell in its first step and the steps given to it then work on the edit control. Scripted keys
// are handled after the step that scripts them returns, so their effect is checked in the next
// step or, for stored data, once edit() has come back.
TEST(FieldEditEntry, NumbersAreStoredRightAlignedWithTheirDecimals) {
  struct Case {
    const char* entry;
    int width, decimals;
    const char* stored;
  };
  // A comma counts as the decimal point, a plus sign is dropped and an empty entry becomes zero.
  // Surplus decimals are cut, not rounded: 1.239 gives 1.23. A number too long for the field loses
  // digits on the left: 123456.70 has nine characters, and width 8 keeps 23456.70.
  for (const Case& c : {Case{"12.5", 8, 2, "   12.50"}, Case{"+7", 8, 2, "    7.00"},
                        Case{"1,5", 8, 2, "    1.50"}, Case{"", 8, 2, "    0.00"},
                        Case{"-3", 5, 0, "   -3"}, Case{"123456.7", 8, 2, "23456.70"},
                        Case{"1.239", 8, 2, "    1.23"}, Case{"-0.5", 6, 1, "  -0.5"}}) {
    EXPECT_EQ(browse::stored_number(c.entry, c.width, c.decimals), c.stored) << c.entry;
  }
}

TEST(FieldEditEntry, EntriesAreCheckedByType) {
  struct Case {
    char type;
    const char* entry;
    int error;
  };
  // Error 0 means accepted. 1992 is a leap year and 1993 is not, so the same day passes once and
  // fails once; 2/3/93 fails because day and month need two digits.
  for (const Case& c : {Case{'N', "1-2", engine::kErrSignFirst}, Case{'N', "1..2", engine::kErrTooManyDecimals},
                        Case{'N', "--1", engine::kErrTooManySigns}, Case{'N', "1a", engine::kErrNumbersOnly},
                        Case{'N', "-1,5", 0}, Case{'D', "02/29/92", 0},
                        Case{'D', "02/29/93", engine::kErrInvalidDate},
                        Case{'D', "13/01/93", engine::kErrInvalidDate},
                        Case{'D', "2/3/93", engine::kErrInvalidDate}, Case{'D', "04/31/93", engine::kErrInvalidDate},
                        Case{'D', "12/31/99", 0}, Case{'L', "y", 0},
                        Case{'L', "x", engine::kErrLogicalValuesOnly}, Case{'C', "any text!", 0}}) {
    EXPECT_EQ(browse::check_entry(c.type, c.entry, "MM/DD/YY").error, c.error) << c.type << " " << c.entry;
  }
  EXPECT_EQ(browse::check_entry('D', "", "MM/DD/YY").text, "  /  /  ");
  // An entry this incomplete counts as a blank date, like the empty one above. The separators come
  // from the date picture passed in.
  EXPECT_EQ(browse::check_entry('D', " 1", "DD.MM.YY").text, "  .  .  ");
  EXPECT_EQ(browse::check_entry('D', "29.02.92", "DD.MM.YY").error, 0);
  // A blank date is stored as eight spaces, a real one as year, month and day, with 92 read as
  // 1992.
  EXPECT_EQ(browse::stored_date("  /  /  ", "MM/DD/YY"), "        ");
  EXPECT_EQ(browse::stored_date("02/29/92", "MM/DD/YY"), "19920229");
}

TEST(FieldEditEntry, KeystrokesOutsideTheTypesSetAreNamed) {
  EXPECT_EQ(browse::keystroke_error('D', "12/3a"), engine::kErrInvalidDate);
  EXPECT_EQ(browse::keystroke_error('L', "q"), engine::kErrLogicalValuesOnly);
  EXPECT_EQ(browse::keystroke_error('N', "1e"), engine::kErrNumbersOnly);
  // This check looks at which characters occur, not where they stand. The trailing sign passes
  // here, although check_entry refuses a sign that is not first.
  EXPECT_EQ(browse::keystroke_error('N', "+1,5-"), 0);
  EXPECT_EQ(browse::keystroke_error('C', "\x01"), 0);
}

TEST(FieldEditEntry, InitialTextsByType) {
  // Trailing blanks are padding and are dropped, while the blank inside the text stays.
  EXPECT_EQ(browse::initial_text('C', "ab c   ", 0, "MM/DD/YY"), "ab c");
  EXPECT_EQ(browse::initial_text('C', "     ", 0, "MM/DD/YY"), "");
  // A blank number field is offered as zero with the field's decimals, so 2 gives 0.00 and 0 gives
  // 0.
  EXPECT_EQ(browse::initial_text('N', "      ", 2, "MM/DD/YY"), "0.00");
  EXPECT_EQ(browse::initial_text('N', "    ", 0, "MM/DD/YY"), "0");
  EXPECT_EQ(browse::initial_text('N', "  -1.50", 2, "MM/DD/YY"), "-1.50");
  EXPECT_EQ(browse::initial_text('D', "19920229", 0, "MM/DD/YY"), "02/29/92");
}

class FieldEditTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    screen_ = &display::use_headless();
  }
  void TearDown() override {
    // The hook refers to local variables of run_browse and must not outlive that call.
    display::set_idle_hook(nullptr);
    BrowseTest::TearDown();
  }

  // NAME C10, PRICE N8.2, BORN D, VIP L (blank), NOTES M.
  void open_goods() {
    const std::string path = file("goods.dbf");
    // Each field takes 16 characters: the name padded to 10, the type, three digits of width and
    // two of decimals. N00802 is thus a number 8 wide with 2 decimals. The count of 5 passed to
    // KDCREATEDBF must match the string.
    const std::string fields = "NAME      C01000PRICE     N00802BORN      D00800VIP       L00100NOTES     M01000";
    ASSERT_EQ(KDCREATEDBF(path.c_str(), 5, fields.c_str()), -1);
    ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
    for (const char* name : {"APPLE", "PEAR", "PLUM"}) {
      KDAPPENDBLANK();
      KDREPLSTRING("NAME", name);
      // The value is given at the full width of 8, right aligned as the table stores it. VIP and
      // NOTES are not set and stay blank.
      KDREPLSTRING("PRICE", "    1.00");
      KDREPLSTRING("BORN", "19930105");
      KDWRITE();
    }
  }

  // A double click on column `column` of row `row`.
  void double_click(const WindowRecord& record, int row, int column) {
    // Column and row positions are client coordinates, and the two extra pixels put the point
    // inside the cell. Clicks are given in screen coordinates, hence the conversion.
    POINT p{record.column_positions[static_cast<size_t>(column)] + 2,
            record.rows[static_cast<size_t>(row)].top + 2};
    ClientToScreen(record.window, &p);
    // Two clicks at the same point make up the double click.
    screen_->click(p.x, p.y);
    screen_->click(p.x, p.y);
  }

  // Runs an editing browse: step 0 turns edit mode on and double clicks the cell; the steps
  // numbered in `boxes` (counting from that one) run while a message box is up.
  void edit(int row, int column, std::vector<BrowseStep> then, std::vector<size_t> boxes = {}) {
    std::vector<BrowseStep> steps{[&, row, column](WindowRecord& record) {
      record.edit_mode = 2;
      double_click(record, row, column);
    }};
    steps.insert(steps.end(), then.begin(), then.end());
    run_browse(std::move(steps), 0, 0, "People", std::move(boxes));
  }

  // A step for while a message box is up: notes the number the box shows and answers it.
  BrowseStep answer_box() {
    return [this](WindowRecord&) {
      std::string text;
      for (const std::string& line : user::drawn_texts(GetActiveWindow())) text += line + "\n";
      const size_t number = text.find("Error: ");
      boxes_.push_back(number == std::string::npos ? -1 : std::atoi(text.c_str() + number + 7));
      screen_->press(VK_RETURN);
    };
  }

  // The numbers shown in boxes since the last call.
  std::vector<int> boxes() { return std::exchange(boxes_, {}); }

  std::string edit_text() {
    char text[64] = {};
    GetWindowText(browse::field_edit_control(), text, sizeof text);
    return text;
  }

  // Moves the record pointer and returns the field at full width, padding included. Call it after
  // the browse has closed.
  std::string field(const char* name, int32_t record) {
    KDGO(record);
    return text(KDFIELD(name));
  }

  display::HeadlessDisplay* screen_ = nullptr;
  std::vector<int> boxes_;
};

TEST_F(FieldEditTest, EnterWritesTheTypedNumberAndTheBrowseShowsIt) {
  open_goods();
  std::string shown;
  bool over_cell = false;
  edit(1, 1, {[&](WindowRecord& record) {
                shown = edit_text();
                RECT frame;
                GetWindowRect(browse::field_edit_window(), &frame);
                POINT corner{frame.left, frame.top};
                ScreenToClient(record.window, &corner);
                // The edit window's corner, converted to the browse's client coordinates, must
                // match the cell exactly: column 1 of row 1, the price of record 2.
                over_cell = corner.x == record.column_positions[1] && corner.y == record.rows[1].top;
                // Empties the control first, so that the typed digits do not join the 1.00 already
                // there.
                SendMessage(browse::field_edit_control(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
                screen_->type("12.5");
                screen_->press(VK_RETURN);
              },
              [&](WindowRecord&) { EXPECT_FALSE(browse::field_edit_active()); }});
  EXPECT_EQ(shown, "1.00");
  EXPECT_TRUE(over_cell);
  EXPECT_EQ(field("PRICE", 2), "   12.50");
  EXPECT_EQ(errors(), std::vector<int>{});
}

// A refused keystroke or entry is shown in a box even with the silent error method, records
// no error, puts back a known-good text and keeps the window.
TEST_F(FieldEditTest, RefusedEntriesAreShownInABoxAndPutBackTheirText) {
  open_goods();
  error_record();  // the one record outlives engine resets: drop what an earlier test left
  std::vector<std::string> put_back;
  std::vector<BrowseStep> steps{[&](WindowRecord&) { screen_->type("x"); }, answer_box()};
  std::vector<size_t> box_steps{2};
  for (const char* entry : {"1..2", "1-2", "--1"}) {
    steps.push_back([&, entry](WindowRecord&) {
      put_back.push_back(edit_text());
      SetWindowText(browse::field_edit_control(), entry);
      PostMessage(browse::field_edit_control(), WM_CHAR, 13, 0);
    });
    box_steps.push_back(steps.size() + 1);
    steps.push_back(answer_box());
  }
  steps.push_back([&](WindowRecord&) {
    put_back.push_back(edit_text());
    EXPECT_TRUE(browse::field_edit_active());
    screen_->press(VK_ESCAPE);
  });
  edit(0, 1, steps, box_steps);
  EXPECT_EQ(put_back, (std::vector<std::string>{"1.00", "1.00", "1.00", "1.00"}));
  EXPECT_EQ(boxes(), (std::vector<int>{engine::kErrNumbersOnly, engine::kErrTooManyDecimals, engine::kErrSignFirst,
                                       engine::kErrTooManySigns}));
  EXPECT_EQ(errors(), std::vector<int>{});
  EXPECT_TRUE(error_record().empty()) << "nothing is recorded";
  EXPECT_EQ(field("PRICE", 1), "    1.00");
  std::string after_date;
  edit(0, 2,
       {[&](WindowRecord&) {
          SetWindowText(browse::field_edit_control(), "02/29/93");
          screen_->press(VK_RETURN);
        },
        answer_box(),
        [&](WindowRecord&) {
          after_date = edit_text();
          SetWindowText(browse::field_edit_control(), "02/29/92");
          screen_->press(VK_RETURN);
        }},
       {2});
  EXPECT_EQ(after_date, "01/05/93");
  EXPECT_EQ(boxes(), std::vector<int>{engine::kErrInvalidDate});
  EXPECT_EQ(field("BORN", 1), "19920229");
}

TEST_F(FieldEditTest, ABlankLogicalShowsNAndCharacterTextIsWrittenAsTyped) {
  open_goods();
  std::string logical;
  edit(2, 3, {[&](WindowRecord&) {
                logical = edit_text();
                screen_->press(VK_ESCAPE);
              }});
  // The field itself is blank, yet the control offers N.
  EXPECT_EQ(logical, "N");
  edit(0, 0, {[&](WindowRecord&) {
                SetWindowText(browse::field_edit_control(), "Quince");
                screen_->press(VK_RETURN);
              }});
  EXPECT_EQ(field("NAME", 1), "Quince    ");
  // Closing and reopening makes the second check read the value from the file and not from the
  // buffer of the open table.
  KDCLOSEALL();
  ASSERT_EQ(KDUSEDBF(file("goods.dbf").c_str()), 1);
  EXPECT_EQ(field("NAME", 1), "Quince    ");  // on disk
}

// Another process holds the record being edited: the edit asks the write's retry question;
// given up, nothing reaches the file; once the other process lets go, the next edit writes.
TEST_F(FieldEditTest, ARecordAnotherProcessHoldsIsAskedAboutAndWrittenOnceFree) {
  open_goods();
  const std::string path = file("goods.dbf");
  ChildProcess holder([=](const ChildSide& side) {
    if (KDUSEDBF(path.c_str()) == 0 || KDGO(2) != -1) return 1;  // lock mode 1 locks the record read
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready());
  KDLOCKRETRY(1, 0);
  KDSETLOCKS(0);  // the browse reads without locking
  const auto before = read_file(path);
  auto type_name = [&](const char* name) {
    return [&, name](WindowRecord&) {
      SetWindowText(browse::field_edit_control(), name);
      screen_->press(VK_RETURN);
    };
  };
  {
    RetryScript give_up({0});
    edit(1, 0, {type_name("KIWI")});
    EXPECT_EQ(give_up.asked(), std::vector<int>{engine::kRetryWrite});
  }
  EXPECT_FALSE(browse::field_edit_active());
  EXPECT_EQ(read_file(path), before) << "nothing written over the other process's lock";
  RetryScript retry({1});
  retry.on_question([&] { (void)holder.finish(); });  // its exit code is checked below
  edit(1, 0, {type_name("FIG")});
  EXPECT_EQ(retry.asked(), std::vector<int>{engine::kRetryWrite});
  EXPECT_EQ(holder.code(), 0);
  KDCLOSEALL();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(field("NAME", 2), "FIG       ");
}

// A browse closed while its field edit is open ends the edit: the next browse can edit again.
TEST_F(FieldEditTest, ClosingTheBrowseEndsItsFieldEdit) {
  open_goods();
  edit(0, 0, {[&](WindowRecord&) { EXPECT_TRUE(browse::field_edit_active()); }});
  ASSERT_FALSE(browse::field_edit_active()) << "a second edit would be refused with 505";
  edit(0, 0, {[&](WindowRecord&) {
                SetWindowText(browse::field_edit_control(), "Quince");
                screen_->press(VK_RETURN);
              }});
  EXPECT_EQ(boxes(), std::vector<int>{});
  EXPECT_EQ(field("NAME", 1), "Quince    ");
}

// Memo and expression columns, a data window and a second edit are refused in boxes.
TEST_F(FieldEditTest, MemoAndExpressionColumnsAndASecondEditAreRefused) {
  open_goods();
  error_record();  // the one record outlives engine resets: drop what an earlier test left
  edit(0, 4, {answer_box(), [&](WindowRecord&) { EXPECT_EQ(browse::field_edit_window(), static_cast<HWND>(0)); }},
       {1});
  EXPECT_EQ(boxes(), std::vector<int>{engine::kErrCannotEditMemo});
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 1, 2), 0);
  KDTABLEFIELD(1, "Name", "NAME", 0);
  KDTABLEFIELD(2, "Twice", "STR(PRICE*2,8,2)", 1);
  edit(0, 1, {answer_box()}, {1});
  EXPECT_EQ(boxes(), std::vector<int>{engine::kErrCannotEditExpression});
  auto double_click_again = [](WindowRecord& record) {
    PostMessage(record.window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(record.column_positions[0] + 2, record.rows[0].top + 2));
  };
  edit(0, 0,
       {[&](WindowRecord& record) {
          EXPECT_TRUE(browse::field_edit_active());
          double_click_again(record);
        },
        answer_box(),
        [&](WindowRecord& record) {
          record.data_window = 1;
          double_click_again(record);
        },
        answer_box(),
        [&](WindowRecord& record) {
          record.data_window = 0;
          SetFocus(browse::field_edit_control());
          screen_->press(VK_ESCAPE);
        }},
       {2, 4});
  EXPECT_EQ(boxes(), (std::vector<int>{engine::kErrOneFieldEdit, engine::kErrFieldEditDataOnly}));
  EXPECT_FALSE(browse::field_edit_active());
  EXPECT_EQ(errors(), std::vector<int>{});
  EXPECT_TRUE(error_record().empty());
}

}  // namespace
}  // namespace kordin::testing
