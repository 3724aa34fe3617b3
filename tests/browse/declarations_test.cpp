// The browse declarations: what each export checks, cuts and stores, and what a reset, a new
// declaration and the close of the table give back.
#include <cstring>
#include <string>

#include "browse/browse_state.h"
#include "browse/declarations.h"
#include "dialogs/draw3d.h"
#include "tests/browse/browse_fixture.h"
#include "engine/error_numbers.h"

namespace kordin::testing {
namespace {

// Calls the declaring exports on an open table of three people and reads the stored result back
// through definition() and area(). A table or menu must be declared before its columns or items
// are accepted, and several tests begin by breaking that order. The assertions count on errors()
// returning just the numbers raised since it was last asked, so reading it after each call ties an
// error to that call. Values that outlive a reset, such as the join and the placement, sit in the
// work area and not in the definition.
class DeclarationsTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    ASSERT_EQ(KDUSEDBF(people(3).c_str()), 1);
  }
};

TEST_F(DeclarationsTest, TableDeclarationStoresItsValuesAndAnEmptyColumnTable) {
  ASSERT_NE(KDTABLEDECLARE(0xFF0000, "AGE > 1", nullptr, 3, 2, 4), 0);
  EXPECT_TRUE(errors().empty());
  const engine::BrowseDefinition& d = definition();
  EXPECT_EQ(d.table_declared, 1);
  EXPECT_EQ(d.heading_colour, 0xFF0000u);
  EXPECT_STREQ(d.top_expression, "AGE > 1");
  // A boundary passed as null stays a null pointer; it does not become an empty string.
  EXPECT_EQ(d.bottom_expression, nullptr);
  EXPECT_EQ(d.scope_key_length, 3);
  EXPECT_EQ(d.quick_search_mode, 2);
  EXPECT_EQ(d.column_count, 4);
  ASSERT_NE(d.columns, nullptr);
  // Four entries are allocated, but none counts as defined until KDTABLEFIELD fills it.
  EXPECT_EQ(browse::defined_columns(d), 0);
}

TEST_F(DeclarationsTest, TableDeclarationRefusals) {
  EXPECT_EQ(KDTABLEDECLARE(0, "AGE +", nullptr, 0, 0, 2), 0);
  std::vector<int> seen = errors();
  // A bad expression can raise further errors before the final one, so the last is compared. The
  // assertion stops the test first if there is none, since back() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), engine::kErrCannotEvaluate);
  EXPECT_EQ(KDTABLEDECLARE(0, nullptr, "NOSUCH = 1", 0, 0, 2), 0);
  seen = errors();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), engine::kErrCannotEvaluate);
  EXPECT_EQ(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrColumnsRequired}));
  // None of the refused calls may leave the table marked as declared.
  EXPECT_EQ(definition().table_declared, 0);
  KDCLOSE();
  EXPECT_EQ(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 2), 0);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrNoDatabase}));
}

TEST_F(DeclarationsTest, ColumnChecks) {
  KDTABLEFIELD(1, "Name", "NAME", 0);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrDeclareTable}));
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 3), 0);
  // Three columns are declared and numbered from 1, so 0 and 4 are the nearest numbers outside the
  // range.
  for (int16_t column : {0, 4}) {
    KDTABLEFIELD(column, "X", "NAME", 0);
    EXPECT_EQ(errors(), (std::vector<int>{engine::kErrInvalidColumn})) << column;
  }
  KDTABLEFIELD(1, "X", "NOSUCH", 0);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrInvalidFieldName}));
  // The last argument picks the check: 0 takes the source as a field name, 1 as an expression to
  // be evaluated. The open bracket therefore gives a different error from the unknown field above.
  KDTABLEFIELD(1, "X", "SUBSTR(NAME,", 1);
  std::vector<int> seen = errors();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), engine::kErrCannotEvaluate);
  // NAME+ and the opening quote are 6 characters, the filler 120 and the closing quote 1, together
  // 127. One trailing blank makes the longest accepted source, 128, and two make 129, which is
  // refused.
  const std::string longest = "NAME+\"" + std::string(120, 'x') + "\"";
  ASSERT_EQ(longest.size(), 127u);
  KDTABLEFIELD(2, "X", (longest + " ").c_str(), 1);  // 128 characters
  EXPECT_TRUE(errors().empty());
  KDTABLEFIELD(2, "X", (longest + "  ").c_str(), 1);  // 129 characters
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrExpressionTooLong}));
  // Column 2 was accepted, but the count runs from column 1 and stops at the first gap, so it is
  // 0.
  EXPECT_EQ(browse::defined_columns(definition()), 0);  // column 1 still undefined
}

TEST_F(DeclarationsTest, ColumnEntriesAndTheLeadingRunThatIsShown) {
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 5), 0);
  KDTABLEFIELD(1, "A heading of thirty chars.....", "NAME", 0);
  KDTABLEFIELD(2, "Twice", "STR(AGE*2)", 1);
  // Column 3 is skipped on purpose: columns 1, 2 and 4 are filled, and the leading run that counts
  // is 2.
  KDTABLEFIELD(4, "Born", "BORN", 0);
  EXPECT_TRUE(errors().empty());
  const engine::BrowseColumn* columns = definition().columns;
  // The heading is cut to 24 characters.
  EXPECT_STREQ(columns[0].heading, "A heading of thirty char");
  EXPECT_EQ(columns[0].kind, 'F');
  EXPECT_EQ(columns[1].kind, 'X');
  EXPECT_STREQ(columns[1].source, "STR(AGE*2)");
  // Work areas are stored counting from zero: area 1 as 0 here, and area 2 as 1 in the extended
  // column's test.
  EXPECT_EQ(columns[1].work_area, 0);
  EXPECT_EQ(browse::defined_columns(definition()), 2);
  // A second declaration replaces the columns entirely.
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 2), 0);
  EXPECT_EQ(browse::defined_columns(definition()), 0);
}

TEST_F(DeclarationsTest, ExtendedColumnIsCheckedAndEvaluatedInItsOwnWorkArea) {
  customers("cust.dbf");
  ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 2);
  // Going back to area 1 means the second table can be reached only through the work area argument
  // of KDTABLEFIELDEXT.
  ASSERT_NE(KDSELECTDBF(1), 0);
  ASSERT_NE(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 2), 0);
  KDTABLEFIELDEXT(1, "Age", "AGE", 0, 6, 2);
  KDTABLEFIELDEXT(2, "Born", "BORN", 0, 0, 2);  // no field of the second table
  // BORN is a field of the first table, so this error shows that the name was looked up in area 2
  // and not in the current area.
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrInvalidFieldName}));
  // The check has to visit area 2, and the caller must find area 1 current again even after a
  // refusal.
  EXPECT_EQ(KDDBFCURRENT(), 1);
  const engine::BrowseColumn& column = definition().columns[0];
  EXPECT_EQ(column.work_area, 1);
  EXPECT_EQ(column.width, 6);
  EXPECT_EQ(browse::defined_columns(definition()), 1);
}

TEST_F(DeclarationsTest, MenuItems) {
  KDMENUITEM(1, 0, "Tools", 1);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrDeclareMenu}));
  KDMENUDECLARE(3);
  struct Case {
    int16_t item, parent, kind;
    int error;
  };
  // Each case breaks one argument and keeps the others valid: item numbers just outside 1 to 3, a
  // negative parent, and a kind above the accepted range.
  for (const Case& c : {Case{0, 0, 0, engine::kErrInvalidMenuIndex},
                        Case{4, 0, 0, engine::kErrInvalidMenuIndex},
                        Case{1, -1, 0, engine::kErrInvalidMenuLevel},
                        Case{1, 0, 3, engine::kErrInvalidMenuType}}) {
    KDMENUITEM(c.item, c.parent, "x", c.kind);
    EXPECT_EQ(errors(), (std::vector<int>{c.error})) << c.item << " " << c.parent << " " << c.kind;
  }
  KDMENUITEM(2, 1, std::string(70, 'm').c_str(), 0);
  EXPECT_TRUE(errors().empty());
  // Item numbers start at 1 and the array at 0, so item 2 is found at index 1. Its text of 70
  // characters is kept to 64.
  const engine::BrowseMenuItem& item = definition().menu_items[1];
  EXPECT_EQ(item.item, 2);
  EXPECT_EQ(item.parent, 1);
  EXPECT_EQ(std::strlen(item.text), 64u);
  EXPECT_EQ(definition().menu_items[0].item, 0);  // never filled
  KDMENUDECLARE(0);  // returns at once: the table stays
  EXPECT_EQ(definition().menu_item_count, 3);
}

TEST_F(DeclarationsTest, SetupNormalisesWhatItStores) {
  // Nearly every argument is out of range here. Non-zero flags such as 5, 9, 3, 4 and 8 are stored
  // as 1, the print item 7 comes down to 2, the marked column -2 goes up to 0, and a scroll limit
  // of 999 is replaced by 5000.
  KDBROWSESETUP(5, 7, -2, 9, nullptr, 12, 700, 3, 4, 8, 999);
  // This is a reference to the live definition, so the checks after the second KDBROWSESETUP read
  // the new values through it.
  const engine::BrowseDefinition& d = definition();
  EXPECT_EQ(d.menu_bar, 1);
  EXPECT_EQ(d.print_item, 2);
  EXPECT_EQ(d.marked_column, 0);
  EXPECT_EQ(d.three_d, 1);
  EXPECT_EQ(d.font_face, nullptr);
  EXPECT_EQ(d.font_height, 0);  // a height without a face
  EXPECT_EQ(d.font_weight, 0);
  EXPECT_EQ(d.italic, 1);
  EXPECT_EQ(d.white_headings, 1);
  EXPECT_EQ(d.caption_boxes, 1);
  EXPECT_EQ(d.scroll_limit, 5000);
  // The second call takes the other side: zeros stay zero, print item -1 becomes 0, and a height
  // is kept because a face comes with it. The largest 16-bit scroll limit is stored unchanged.
  KDBROWSESETUP(0, -1, 2, 0, "Courier", 14, 0, 0, 0, 0, 32767);
  EXPECT_EQ(d.menu_bar, 0);
  EXPECT_EQ(d.print_item, 0);
  EXPECT_EQ(d.marked_column, 2);
  EXPECT_EQ(d.three_d, 0);
  EXPECT_STREQ(d.font_face, "Courier");
  EXPECT_EQ(d.font_height, 14);
  EXPECT_EQ(d.scroll_limit, 32767);
}

TEST_F(DeclarationsTest, ResetRestoresTheDefaultsAndKeepsJoinAndPlacement) {
  ASSERT_NE(KDTABLEDECLARE(0x00FF00, "AGE > 1", "AGE < 9", 2, 1, 2), 0);
  KDMENUDECLARE(2);
  KDBROWSESETUP(0, 0, 1, 0, "Courier", 14, 700, 1, 1, 1, 2000);
  // Set directly to something other than 3, so that the return to 3 after the reset can be seen.
  definition().row_capacity = 20;
  area().browse_placement.width = 120;
  area().join.child_area = 4;
  EXPECT_EQ(KDTABLERESET(), 0);
  const engine::BrowseDefinition& d = definition();
  EXPECT_EQ(d.table_declared, 0);
  EXPECT_EQ(d.heading_colour, 0u);
  EXPECT_EQ(d.top_expression, nullptr);
  EXPECT_EQ(d.columns, nullptr);
  EXPECT_EQ(d.menu_items, nullptr);
  EXPECT_EQ(d.font_face, nullptr);
  // The menu bar, print item and 3-D look were all set to 0 above, so finding 1 proves that the
  // reset restores defaults and does not merely clear memory.
  EXPECT_EQ(d.menu_bar, 1);
  EXPECT_EQ(d.print_item, 1);
  EXPECT_EQ(d.three_d, 1);
  EXPECT_EQ(d.scroll_limit, 5000);
  EXPECT_EQ(d.row_capacity, 3);
  EXPECT_EQ(area().browse_placement.width, 120);
  EXPECT_EQ(area().join.child_area, 4);
  // KDBROWSEARRAY(0) brings the capacity back to the same 3 that a reset gives.
  definition().row_capacity = 9;
  EXPECT_NE(KDBROWSEARRAY(0), 0);
  EXPECT_EQ(d.row_capacity, 3);
}

TEST_F(DeclarationsTest, PositionIsInCharactersAndLinesOfTheBrowseFont) {
  ASSERT_NE(KDBROWSEPOS(2, 3, 40, 10), 0);
  const dialogs::FontMetrics m = dialogs::measure_system_font();
  // A line includes the font's external leading. With a height of 16 and a leading of 0, top is 3
  // * 16 = 48, and height is 160 plus three frame heights.
  const int line = m.char_height + m.external_leading;
  const engine::WindowPlacement& p = area().browse_placement;
  EXPECT_EQ(p.left, 2 * m.char_width);
  EXPECT_EQ(p.top, 3 * line);
  EXPECT_EQ(p.width, 40 * m.char_width);
  EXPECT_EQ(p.height, 10 * line + 3 * GetSystemMetrics(SM_CYFRAME));
}

TEST_F(DeclarationsTest, LowercaseDefaultTakesOnlyZeroOrOne) {
  KDBROWSECASE(1);
  EXPECT_EQ(browse::lowercase_default(), 1);
  // 5 is ignored rather than read as true, so the earlier 1 stands. This differs from the flags of
  // KDBROWSESETUP.
  KDBROWSECASE(5);
  EXPECT_EQ(browse::lowercase_default(), 1);
  KDBROWSECASE(0);
  EXPECT_EQ(browse::lowercase_default(), 0);
}

}  // namespace
}  // namespace kordin::testing
