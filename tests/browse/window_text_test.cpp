// How the windows show a table's text when the host asks (KDXWINDOWTEXT): memo columns with the
// start of their text, dates with four-digit years shown and typed in the field edit, and the
// refusals of the export.
#include <string>
#include <vector>

#include "browse/field_edit.h"
#include "browse/field_edit_entry.h"
#include "browse/window_text.h"
#include "engine/error_numbers.h"
#include "kordin.h"
#include "kordin_window_text.h"
#include "platform/user/system.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"

namespace kordin::testing {
namespace {

using browse::WindowRecord;

TEST(WindowTextEntry, DatesWithFourDigitYearsAreCheckedAndStored) {
  struct Case {
    const char* entry;
    const char* format;
    int error;
  };
  for (const Case& c : {Case{"12/31/1999", "MM/DD/CCYY", 0}, Case{"02/29/2000", "MM/DD/CCYY", 0},
                        Case{"02/29/1900", "MM/DD/CCYY", engine::kErrInvalidDate},
                        Case{"12/31/99", "MM/DD/CCYY", engine::kErrInvalidDate},
                        Case{"31.12.2024", "DD.MM.CCYY", 0}, Case{"31/12/2024", "DD.MM.CCYY", 0},
                        Case{"31.12+2024", "DD.MM.CCYY", engine::kErrInvalidDate},
                        Case{"2024.12.31", "CCYY.MM.DD", 0}}) {
    EXPECT_EQ(browse::check_entry('D', c.entry, c.format).error, c.error) << c.entry << " " << c.format;
  }
  EXPECT_EQ(browse::check_entry('D', " 1", "MM/DD/CCYY").text, "  /  /    ");
  EXPECT_EQ(browse::stored_date("12/31/1999", "MM/DD/CCYY"), "19991231");
  EXPECT_EQ(browse::stored_date("31.12.2024", "DD.MM.CCYY"), "20241231");
  EXPECT_EQ(browse::initial_text('D', "20240105", 0, "MM/DD/CCYY"), "01/05/2024");
}

class WindowTextTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    screen_ = &display::use_headless();
  }
  void TearDown() override {
    display::set_idle_hook(nullptr);
    BrowseTest::TearDown();
  }

  // NAME C10, BORN D, NOTES M: Smith born 1999-12-31 with a memo of two lines, Jones with none.
  void open_staff() {
    const std::string path = file("staff.dbf");
    ASSERT_EQ(KDCREATEDBF(path.c_str(), 3, "NAME      C01000BORN      D00800NOTES     M01000"), -1);
    ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
    KDAPPENDBLANK();
    KDREPLSTRING("NAME", "Smith");
    KDREPLSTRING("BORN", "19991231");
    KDWRITE();
    ASSERT_NE(KDREPLMEMO("NOTES", "Prefers letters\r\nto calls"), 0);
    KDAPPENDBLANK();
    KDREPLSTRING("NAME", "Jones");
    KDREPLSTRING("BORN", "20240105");
    KDWRITE();
    errors();
  }

  // The texts of the first paint and the columns' widths.
  std::vector<std::string> first_paint(std::vector<int16_t>* widths = nullptr) {
    std::vector<std::string> drawn;
    run_browse({[&](WindowRecord& record) {
      for (const gdi::DrawRecord& r : user::draw_log(record.window)->records()) {
        if (r.kind == gdi::DrawKind::kText) drawn.push_back(r.text);
      }
      if (widths) *widths = record.column_widths;
    }});
    return drawn;
  }

  static bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  display::HeadlessDisplay* screen_ = nullptr;
};

TEST_F(WindowTextTest, MemoColumnsShowTheirFirstLineAndDatesTheirFullYear) {
  open_staff();
  std::vector<int16_t> widths;
  const std::vector<std::string> plain = first_paint(&widths);
  EXPECT_TRUE(has(plain, "12/31/99"));
  EXPECT_FALSE(has(plain, "Prefers letters"));
  EXPECT_EQ(widths, (std::vector<int16_t>{13, 11, 13}));

  ASSERT_EQ(KDXWINDOWTEXT(0, KDX_MEMO_TEXT | KDX_FULL_YEARS), -1);
  const std::vector<std::string> full = first_paint(&widths);
  EXPECT_TRUE(has(full, "12/31/1999"));
  EXPECT_TRUE(has(full, "01/05/2024"));
  EXPECT_TRUE(has(full, "Prefers letters")) << "the first line only";
  EXPECT_EQ(widths, (std::vector<int16_t>{13, 13, 33}));
  EXPECT_EQ(errors(), std::vector<int>{});
  // The task's own date format is widened, not replaced.
  KDSETDATE(4);
  EXPECT_TRUE(has(first_paint(), "31.12.1999"));
}

TEST_F(WindowTextTest, TheFieldEditShowsAndTakesFourDigitYears) {
  open_staff();
  ASSERT_EQ(KDXWINDOWTEXT(0, KDX_FULL_YEARS), -1);
  std::string shown, refused;
  run_browse({[&](WindowRecord& record) {
                record.edit_mode = 2;
                POINT p{record.column_positions[1] + 2, record.rows[0].top + 2};
                ClientToScreen(record.window, &p);
                screen_->click(p.x, p.y);
                screen_->click(p.x, p.y);
              },
              [&](WindowRecord&) {
                char text[32] = {};
                GetWindowText(browse::field_edit_control(), text, sizeof text);
                shown = text;
                SetWindowText(browse::field_edit_control(), "02/29/2023");
                screen_->press(VK_RETURN);
              },
              [&](WindowRecord&) {  // the refusal's box
                for (const std::string& line : user::drawn_texts(GetActiveWindow())) refused += line + "\n";
                screen_->press(VK_RETURN);
              },
              [&](WindowRecord&) {
                SetWindowText(browse::field_edit_control(), "02/29/2024");
                screen_->press(VK_RETURN);
              },
              [&](WindowRecord&) { EXPECT_FALSE(browse::field_edit_active()); }},
             0, 0, "People", {2});
  EXPECT_EQ(shown, "12/31/1999");
  EXPECT_NE(refused.find("Error: 936"), std::string::npos) << refused;
  KDGO(1);
  EXPECT_EQ(text(KDFIELD("BORN")), "20240229");
}

// In a table of code page 437 the field edit shows the table's é (0x82) and stores what is
// typed in the same code page: the é typed after it is 0x82 too, a character 437 lacks (€) is
// not taken.
TEST_F(WindowTextTest, TheFieldEditTypesInTheTablesCodePage) {
  open_staff();
  KDGO(1);
  KDREPLSTRING("NAME", "Ren\x82");
  KDWRITE();
  ASSERT_EQ(KDXWINDOWTEXT(437, 0), -1);
  std::string shown;
  run_browse({[&](WindowRecord& record) {
                record.edit_mode = 2;
                POINT p{record.column_positions[0] + 2, record.rows[0].top + 2};
                ClientToScreen(record.window, &p);
                screen_->click(p.x, p.y);
                screen_->click(p.x, p.y);
              },
              [&](WindowRecord&) {
                char text[32] = {};
                GetWindowText(browse::field_edit_control(), text, sizeof text);
                shown = text;
                screen_->press(VK_END);
                screen_->type("\xE9\x80");  // é and € as the keyboard gives them
                screen_->press(VK_RETURN);
              }});
  EXPECT_EQ(shown, "Ren\x82");
  KDGO(1);
  EXPECT_EQ(text(KDFIELD("NAME")), "Ren\x82\x82     ");
}

TEST_F(WindowTextTest, TheExportNeedsATableAndAKnownCodePage) {
  EXPECT_EQ(KDXWINDOWTEXT(866, 0), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrNoDatabase});
  open_staff();
  ASSERT_EQ(KDXWINDOWTEXT(866, KDX_MEMO_TEXT), -1);
  EXPECT_EQ(KDXWINDOWTEXT(12345, 0), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrInvalidNumber});
  EXPECT_EQ(area().window_code_page, 866) << "a refused call changes nothing";
  EXPECT_EQ(area().window_text_flags, KDX_MEMO_TEXT);
  EXPECT_EQ(KDXWINDOWTEXT(65001, 0), -1);
  KDCLOSEALL();
  ASSERT_EQ(KDUSEDBF(file("staff.dbf").c_str()), 1);
  EXPECT_EQ(area().window_code_page, 0) << "a new open starts from Windows-1252";
}

}  // namespace
}  // namespace kordin::testing
