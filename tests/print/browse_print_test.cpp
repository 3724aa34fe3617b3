// The browse window's Print command: pages read back from the PDF the job wrote, the cancel
// button, and the File statistics command beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "browse/browse_range.h"
#include "browse/commands.h"
#include "dialogs/utility_dialogs.h"
#include "engine/engine_state.h"
#include "kordin.h"
#include "print/browse_print.h"
#include "print/print_job.h"
#include "print/print_layer.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "tests/print/print_support.h"
#include "tests/support/services.h"

namespace {

using namespace kordin;
using kordin::testing::BrowseStep;
using kordin::testing::run_browse;

// Opens browse windows on small tables, posts commands to them and checks the outcome in the
// printed PDF or in the dialogs that appear. SetUp directs the default printer to a file of the
// test, which the page helpers then read back as text. Each run is a list of steps given to
// run_browse: typically one posts the command and a later one looks at the dialog or the restored
// window. Expected page breaks are derived from the printer's own metrics.
class BrowsePrintTest : public kordin::testing::BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    print::install_print_layer();
    WriteProfileString("devices", "PDF Printer", "KDPDF,FILE:");
    // The entry reads name, driver, port. With pdf() as the port, the job writes its document
    // where the tests look for it.
    WriteProfileString("windows", "device", ("PDF Printer,KDPDF," + pdf()).c_str());
  }
  std::string pdf() const { return file("browse.pdf"); }
  // Data lines of a page: lines per page less the header, the blank line and the headings.
  int rows_per_page() {
    HDC dc = CreateDC("KDPDF", "PDF Printer", "FILE:", nullptr);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The division drops a partial line at the foot of the page. A page with room for 66 lines
    // would give 63 data rows.
    const int lines = GetDeviceCaps(dc, VERTRES) / (tm.tmHeight + tm.tmExternalLeading);
    DeleteDC(dc);
    return lines - 3;
  }
};

// The command number is captured by value because the step runs after this function has returned.
// Posting lets the step finish before the command is carried out.
BrowseStep post_command(int command) {
  return [command](browse::WindowRecord& r) { PostMessage(r.window, WM_COMMAND, command, 0); };
}

TEST(BrowsePrintTexts, HeaderDateAndPageTexts) {
  // The last field matches the weekday, 6 for Sat and 0 for Sun. A one-digit day is padded with a
  // space, while the hours, minutes and seconds are padded with zeros.
  EXPECT_EQ(print::print_time_text({2026, 12, 5, 9, 7, 3, 0, 6}), "Sat Dec  5 09:07:03 2026");
  EXPECT_EQ(print::print_time_text({1999, 1, 31, 23, 59, 59, 0, 0}), "Sun Jan 31 23:59:59 1999");
  struct Case {
    int language;
    const char* text;
  };
  // Languages 0 and 3 both give the English word. The accented letter in the last case is one
  // byte, and its escape ends at the g, which is not a hex digit.
  for (const Case& c : {Case{0, ": Page 2"}, Case{3, ": Page 2"}, Case{4, ": Seite 2"}, Case{5, ": Pagina 2"},
                        Case{6, ": Pagina 2"}, Case{7, ": P\xE1gina 2"}}) {
    EXPECT_EQ(print::page_header_text(c.language, 2), c.text) << c.language;
  }
}

TEST_F(BrowsePrintTest, PagesCarryTheHeaderAndRepeatTheHeadings) {
  KORDIN_REQUIRE_SERVICE("poppler", kordin::testing::have_poppler(), "poppler-utils is not installed");
  const int per_page = rows_per_page();
  ASSERT_GT(per_page, 10);
  ASSERT_NE(KDUSEDBF(people(per_page + 5).c_str()), 0);
  int32_t before = 0, after = 0;
  run_browse({[](browse::WindowRecord& r) {
                // The bar on the third row: printing starts at the top all the same.
                SendMessage(r.window, WM_KEYDOWN, VK_DOWN, 0);
                SendMessage(r.window, WM_KEYDOWN, VK_DOWN, 0);
              },
              [&](browse::WindowRecord& r) {
                before = browse::area_of(r).record_number;
                PostMessage(r.window, WM_COMMAND, browse::kCommandPrint, 0);
              },
              [&](browse::WindowRecord& r) {
                after = browse::area_of(r).record_number;
                EXPECT_TRUE(IsWindowEnabled(r.window));
              }});
  EXPECT_EQ(after, before) << "the browse is back on its record";
  ASSERT_EQ(kordin::testing::page_count(pdf()), 2);
  const std::string one = kordin::testing::page_text(pdf(), 1);
  const std::string two = kordin::testing::page_text(pdf(), 2);
  EXPECT_NE(one.find("People: Page 1   "), std::string::npos) << one;
  EXPECT_NE(two.find("People: Page 2   "), std::string::npos) << two;
  // The date follows as Www Mmm dd hh:mm:ss yyyy.
  EXPECT_TRUE(std::regex_search(two, std::regex("People: Page 2 +(Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} +"
                                                 "[0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")))
      << two;
  for (const std::string& page : {one, two}) {
    EXPECT_NE(page.find("NAME"), std::string::npos) << page;
    EXPECT_NE(page.find("AGE"), std::string::npos);
    EXPECT_NE(page.find("BORN"), std::string::npos);
    EXPECT_NE(page.find("VIP"), std::string::npos);
  }
  EXPECT_NE(one.find("NAME01"), std::string::npos);
  const std::string last_of_one = "NAME" + std::to_string(per_page);
  EXPECT_NE(one.find(last_of_one), std::string::npos);
  EXPECT_EQ(two.find(last_of_one + " "), std::string::npos);
  EXPECT_NE(two.find("NAME" + std::to_string(per_page + 1)), std::string::npos) << two;
  EXPECT_NE(two.find("NAME" + std::to_string(per_page + 5)), std::string::npos);
  // Dates in the task's date format.
  EXPECT_NE(one.find("01/02/99"), std::string::npos) << one;
}

TEST_F(BrowsePrintTest, DeclaredColumnsDeletedRecordsAndTheBottomBoundary) {
  KORDIN_REQUIRE_SERVICE("poppler", kordin::testing::have_poppler(), "poppler-utils is not installed");
  kordin::testing::DbfBuilder builder({{"NAME", 'C', 10}, {"AGE", 'N', 8}});
  for (int i = 1; i <= 6; ++i) {
    char age[16];
    std::snprintf(age, sizeof age, "%8d", i);
    builder.record({"NAME0" + std::to_string(i), age}, i == 2);
  }
  builder.write(file("declared.dbf"));
  ASSERT_NE(KDUSEDBF(file("declared.dbf").c_str()), 0);
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, "AGE > 4", 0, 0, 2), 0);
  KDTABLEFIELD(1, "Who", "NAME", 0);
  KDTABLEFIELD(2, "Twice", "STR(AGE*2,4)", 1);
  KDBROWSECASE(1);  // lowercase display is the screen's: the printout keeps the stored text
  run_browse({post_command(browse::kCommandPrint), [](browse::WindowRecord&) {}}, 0, 0, "Declared");
  ASSERT_EQ(kordin::testing::page_count(pdf()), 1);
  const std::string page = kordin::testing::page_text(pdf(), 1);
  EXPECT_TRUE(std::regex_search(page, std::regex("\\nWho +Twice *\\n"))) << page;
  EXPECT_TRUE(std::regex_search(page, std::regex("NAME01 +2\\n+NAME03 +6\\n+NAME04 +8\\n"))) << page;
  EXPECT_EQ(page.find("NAME02"), std::string::npos) << "a deleted record is passed over";
  EXPECT_EQ(page.find("NAME05"), std::string::npos) << "the bottom boundary ends the printout";
}

// A window of the test's own: the message posted to it is dispatched by the abort procedure
// at the end of the first page, and presses the cancel dialog's button.
int32_t g_record_at_cancel = 0;
LRESULT canceller(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The dialog exists only while a job runs. A WM_USER that came earlier would fall through to
  // DefWindowProc and cancel nothing.
  if (m == WM_USER && print::cancel_dialog()) {
    g_record_at_cancel = engine::current_work_area()->record_number;
    SendMessage(print::cancel_dialog(), WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(BrowsePrintTest, CancelStopsAfterThePageAndReports2120) {
  const int per_page = rows_per_page();
  // Three pages' worth of records, so that a cancel after the first page leaves plenty unprinted.
  ASSERT_NE(KDUSEDBF(people(per_page * 3).c_str()), 0);
  WNDCLASS wc{};
  wc.lpfnWndProc = canceller;
  wc.lpszClassName = "TestCanceller";
  RegisterClass(&wc);
  // Created without WS_VISIBLE: it is there to receive the posted message and never appears on the
  // desktop.
  const HWND cancel = CreateWindow("TestCanceller", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  g_record_at_cancel = 0;
  std::string box;
  bool enabled_after = false;
  run_browse({[&](browse::WindowRecord& r) {
                // The order of the two posts matters. The print command has to be taken first, so
                // that its cancel dialog is up when the second message is dispatched.
                PostMessage(r.window, WM_COMMAND, browse::kCommandPrint, 0);
                PostMessage(cancel, WM_USER, 0, 0);
              },
              [&](browse::WindowRecord&) {
                const HWND shown = GetActiveWindow();
                // Joins the texts of the box's child windows with bars, so the checks below can
                // look for the error number and the message without knowing which control holds
                // them.
                for (HWND c = GetWindow(shown, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                  char t[256] = "";
                  GetWindowText(c, t, sizeof t);
                  box += t;
                  box += '|';
                }
                // Dismisses the error box, so the browse can go on to the step that checks whether
                // its window is enabled again.
                SendMessage(shown, WM_COMMAND, IDOK, 0);
              },
              [&](browse::WindowRecord& r) { enabled_after = IsWindowEnabled(r.window) != 0; }},
             0, 0, "People", {1});
  DestroyWindow(cancel);
  EXPECT_EQ(g_record_at_cancel, per_page + 1) << "the first page was printed, the second not begun";
  EXPECT_NE(box.find("2120"), std::string::npos) << box;
  EXPECT_NE(box.find("User aborted print"), std::string::npos) << box;
  EXPECT_TRUE(enabled_after);
  EXPECT_EQ(print::cancel_dialog(), 0);
  EXPECT_FALSE(std::filesystem::exists(pdf())) << "a cancelled document is not delivered";
}

TEST_F(BrowsePrintTest, NoPrinterPrintsNothingAndSaysNothing) {
  ASSERT_NE(KDUSEDBF(people(3).c_str()), 0);
  // Replaces the entry from SetUp with one that has no driver or port. The command must then end
  // without an error and without a file.
  WriteProfileString("windows", "device", "Broken");
  run_browse({post_command(browse::kCommandPrint), [](browse::WindowRecord&) {}});
  EXPECT_TRUE(errors().empty());
  EXPECT_FALSE(std::filesystem::exists(pdf()));
}

TEST_F(BrowsePrintTest, FileStatisticsShowTheWindowsTable) {
  ASSERT_NE(KDUSEDBF(people(100).c_str()), 0);
  // The texts are copied out while the dialog is open, because its controls are gone when the
  // expectations run.
  std::map<int, std::string> shown;
  int listed = 0;
  run_browse({post_command(browse::kCommandFileStats),
              [&](browse::WindowRecord&) {
                const HWND dialog = GetActiveWindow();
                for (int id : {dialogs::kStatsFileName, dialogs::kStatsRecords, dialogs::kStatsFields, dialogs::kStatsRecordSize,
                               dialogs::kStatsKilobytes}) {
                  char text[64] = "";
                  GetDlgItemText(dialog, id, text, sizeof text);
                  shown[id] = text;
                }
                listed = static_cast<int>(SendDlgItemMessage(dialog, dialogs::kStatsFieldList, LB_GETCOUNT, 0, 0));
                // Closes the dialog, so the following step finds the browse window enabled.
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
              },
              [&](browse::WindowRecord& r) { EXPECT_TRUE(IsWindowEnabled(r.window)); }},
             0, 0, "People", {1});
  EXPECT_NE(shown[dialogs::kStatsFileName].find("PEOPLE.DBF"), std::string::npos) << shown[dialogs::kStatsFileName];
  EXPECT_EQ(shown[dialogs::kStatsRecords], "100");
  EXPECT_EQ(shown[dialogs::kStatsFields], "4");
  EXPECT_EQ(shown[dialogs::kStatsRecordSize], "28");
  // 100 records of 28 bytes make 2800 bytes, about 2.7 kilobytes before the header is added, so
  // the size is shown as 3 and not cut down to 2.
  EXPECT_EQ(shown[dialogs::kStatsKilobytes], "3");
  EXPECT_EQ(listed, 4);
  // The busy state must be released when the dialog closes.
  EXPECT_FALSE(dialogs::statistics_busy());
}

}  // namespace
