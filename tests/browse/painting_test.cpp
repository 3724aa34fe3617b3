// What a browse window draws: its text runs, where they stand and in which colour, the lines of
// its heading band in both looks, and snapshots of both looks kept for people to look at.
#include <string>
#include <vector>

#include "browse/browse_range.h"
#include "browse/column_layout.h"
#include "browse/commands.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "platform/user/system.h"

namespace kordin::testing {
namespace {

using gdi::DrawKind;
using gdi::DrawRecord;

class PaintingTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    ASSERT_EQ(KDUSEDBF(people(30).c_str()), 1);
  }

  // The drawing of the first page, once the browse has painted it.
  // With a name, a snapshot of the desktop is kept in the test's build folder.
  std::vector<DrawRecord> first_paint(browse::WindowRecord* copy = nullptr,
                                      const std::string& snapshot = "") {
    std::vector<DrawRecord> drawn;
    run_browse({[&](browse::WindowRecord& record) {
      drawn = user::draw_log(record.window)->records();
      if (copy) *copy = record;
      if (!snapshot.empty()) {
        display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/" + snapshot);
      }
    }});
    return drawn;
  }

  static std::vector<DrawRecord> texts(const std::vector<DrawRecord>& drawn, const std::string& text) {
    std::vector<DrawRecord> found;
    for (const DrawRecord& r : drawn) {
      if (r.kind == DrawKind::kText && r.text == text) found.push_back(r);
    }
    return found;
  }

  static bool has_line_of(const std::vector<DrawRecord>& drawn, COLORREF colour) {
    for (const DrawRecord& r : drawn) {
      if (r.kind == DrawKind::kLine && r.colour == colour) return true;
    }
    return false;
  }
};

TEST_F(PaintingTest, ANumericFieldOfWidthEightEndsNineCharactersRightOfItsColumn) {
  browse::WindowRecord record;
  const std::vector<DrawRecord> drawn = first_paint(&record);
  const std::vector<DrawRecord> age = texts(drawn, "       2");
  ASSERT_EQ(age.size(), 1u);
  const int cw = record.font.char_width;
  EXPECT_EQ(age[0].rect.right, record.column_positions[1] + 9 * cw);
  const std::vector<DrawRecord> name = texts(drawn, "NAME02    ");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].rect.left, record.column_positions[0]);
  EXPECT_EQ(record.column_positions[0], cw);
  EXPECT_EQ(record.column_widths, (std::vector<int16_t>{13, 11, 11, 6}));
  EXPECT_EQ(record.column_positions[2], cw + 24 * cw);
  EXPECT_EQ(texts(drawn, "01/02/99").size(), 30u);  // the task's date format
}

// The paint after a fill shows the records the fill read; a record written since is read again.
TEST_F(PaintingTest, ARepaintShowsARecordWrittenSinceTheFill) {
  std::vector<DrawRecord> drawn;
  run_browse({[&](browse::WindowRecord& record) {
    const int16_t writer = KDUSEDBFAGAIN(file("people.dbf").c_str());
    ASSERT_NE(writer, 0);
    KDGO(2);
    KDREPLSTRING("NAME", "CHANGED");
    ASSERT_EQ(KDWRITE(), -1);
    KDCLOSE();
    browse::clear_painted(record);
    InvalidateRect(record.window, nullptr, TRUE);  // a full repaint: the log starts again
    UpdateWindow(record.window);
    drawn = user::draw_log(record.window)->records();
  }});
  EXPECT_EQ(texts(drawn, "CHANGED   ").size(), 1u);
  EXPECT_TRUE(texts(drawn, "NAME02    ").empty());
  EXPECT_EQ(texts(drawn, "NAME03    ").size(), 1u);
}

TEST_F(PaintingTest, HeadingsAreEtchedAndABlueBandGetsADarkBlueShadow) {
  std::vector<DrawRecord> drawn = first_paint(nullptr, "browse_3d.png");
  EXPECT_TRUE(has_line_of(drawn, 0x808080));
  const std::vector<DrawRecord> heading = texts(drawn, "NAME");
  ASSERT_EQ(heading.size(), 2u);  // the text, then white one pixel up and left
  EXPECT_EQ(heading[1].colour, 0xFFFFFFu);
  EXPECT_EQ(heading[1].rect.left, heading[0].rect.left - 1);

  ASSERT_NE(KDTABLEDECLARE(0xFF0000, nullptr, nullptr, 0, 0, 2), 0);
  KDTABLEFIELD(1, "Name", "NAME", 0);
  KDTABLEFIELD(2, "Twice", "STR(AGE*2,4)", 1);
  drawn = first_paint(nullptr, "browse_3d_blue.png");
  EXPECT_TRUE(has_line_of(drawn, 0x800000));
}

TEST_F(PaintingTest, WhiteHeadingsOnLightGreyKeepTheTextColourAndAreDrawnOnce) {
  KDBROWSESETUP(1, 1, 0, 1, nullptr, 0, 0, 0, 1, 0, 5000);
  const std::vector<DrawRecord> heading = texts(first_paint(), "NAME");
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0].colour, 0u);
}

TEST_F(PaintingTest, ExpressionColumnsAlignByWhatTheyHoldAndAHeadingWidensItsColumn) {
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 3), 0);
  KDTABLEFIELD(1, "Doubled", "STR(AGE*2,4)", 1);
  KDTABLEFIELD(2, "Part", "SUBSTR(NAME,1,4)", 1);
  KDTABLEFIELD(3, "A long heading", "VIP", 0);
  browse::WindowRecord record;
  const std::vector<DrawRecord> drawn = first_paint(&record);
  EXPECT_EQ(browse::column_kind(record, 0), 'N');
  EXPECT_EQ(browse::column_kind(record, 1), 'C');
  EXPECT_EQ(record.column_widths, (std::vector<int16_t>{10, 7, 17}));
  const int cw = record.font.char_width;
  const std::vector<DrawRecord> doubled = texts(drawn, "   4");
  ASSERT_EQ(doubled.size(), 1u);
  EXPECT_EQ(doubled[0].rect.right, record.column_positions[0] + 5 * cw);
  const std::vector<DrawRecord> part = texts(drawn, "NAME");
  ASSERT_GE(part.size(), 1u);
  EXPECT_EQ(part[0].rect.left, record.column_positions[1]);
}

TEST_F(PaintingTest, LowercaseShowsCharacterDataAndHeadingsInLowerCase) {
  std::vector<std::string> runs;
  run_browse({[&](browse::WindowRecord& record) {
                PostMessage(record.window, WM_COMMAND, browse::kCommandLowercase, 0);
              },
              [&](browse::WindowRecord& record) { runs = user::draw_log(record.window)->texts(); }});
  auto has = [&](const std::string& text) {
    return std::find(runs.begin(), runs.end(), text) != runs.end();
  };
  EXPECT_TRUE(has("name03    "));
  EXPECT_TRUE(has("name"));
  EXPECT_TRUE(has("       3"));
  EXPECT_TRUE(has("01/02/99"));
  EXPECT_FALSE(has("NAME03    "));
}

TEST_F(PaintingTest, TheFlatLookIsWhiteWithGreyRowLines) {
  KDBROWSESETUP(1, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 5000);
  browse::WindowRecord record;
  const std::vector<DrawRecord> drawn = first_paint(&record, "browse_flat.png");
  EXPECT_EQ(record.background, 0xFFFFFFu);
  EXPECT_TRUE(has_line_of(drawn, 0xC0C0C0));
  EXPECT_FALSE(has_line_of(drawn, 0x808080));
}

// Typing ahead during a quick search: a key released while the rows are painted stops the paint
// after the row in hand, when it is the space bar, Escape or a character key, quick search is
// on and an index orders the rows. The key arrives at the display while the paint runs.
struct TypeAheadCase {
  const char* name;
  int16_t quick_search_mode;
  int16_t index;
  int key;
  bool stops;
};

void PrintTo(const TypeAheadCase& c, std::ostream* out) { *out << c.name; }

class TypeAheadTest : public PaintingTest, public ::testing::WithParamInterface<TypeAheadCase> {};

struct TypeAheadRun {
  WNDPROC browse_proc = nullptr;
  int key = 0;
  bool armed = false, painted = false, stopped = false;
  int rows_drawn = 0;
} g_type_ahead;

// Between the start of the paint and its rows, the key is released at the display.
LRESULT typing_during_paint(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  TypeAheadRun& run = g_type_ahead;
  if (message == WM_ERASEBKGND && run.armed) {
    static_cast<display::HeadlessDisplay&>(display::current()).key_up(run.key);
    run.armed = false;
  }
  const LRESULT result = CallWindowProc(run.browse_proc, h, message, wparam, lparam);
  if (message == WM_PAINT && !run.armed && !run.painted) {
    run.painted = true;
    run.stopped = browse::find_record(h)->type_ahead;
    for (const std::string& text : user::draw_log(h)->texts())
      if (text.size() == 10 && text.rfind("name", 0) == 0) ++run.rows_drawn;
  }
  return result;
}

TEST_P(TypeAheadTest, AKeyReleasedWhileTheRowsArePaintedStopsThePaint) {
  const TypeAheadCase& c = GetParam();
  ASSERT_NE(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, c.quick_search_mode, 1), 0);
  KDTABLEFIELD(1, "Name", "NAME", 0);
  g_type_ahead = TypeAheadRun{};
  g_type_ahead.key = c.key;
  run_browse({[&](browse::WindowRecord& record) {
                g_type_ahead.browse_proc = reinterpret_cast<WNDPROC>(
                    SetWindowLong(record.window, GWL_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(typing_during_paint)));
                g_type_ahead.armed = true;
                // Lower case changes every row, so the next paint draws them all again.
                PostMessage(record.window, WM_COMMAND, browse::kCommandLowercase, 0);
                InvalidateRect(record.window, nullptr, TRUE);
              },
              [&](browse::WindowRecord&) {}},
             c.index);
  ASSERT_TRUE(g_type_ahead.painted);
  EXPECT_EQ(g_type_ahead.stopped, c.stops);
  EXPECT_EQ(g_type_ahead.rows_drawn, c.stops ? 1 : 30);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypeAheadTest,
    ::testing::Values(TypeAheadCase{"Letter", 1, 1, 'N', true},
                      TypeAheadCase{"Space", 1, 1, VK_SPACE, true},
                      TypeAheadCase{"Escape", 1, 1, VK_ESCAPE, true},
                      TypeAheadCase{"FixedPrefixMode", 3, 1, '7', true},
                      TypeAheadCase{"ArrowKeyPaintsOn", 1, 1, VK_DOWN, false},
                      TypeAheadCase{"QuickSearchOff", 0, 1, 'N', false},
                      TypeAheadCase{"NoIndex", 1, 0, 'N', false}),
    [](const ::testing::TestParamInfo<TypeAheadCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kordin::testing
