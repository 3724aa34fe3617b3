// The menu bar of a popup browse: TeditMenu in the task's language with its print item, what
// KDBROWSE's arguments take away, the Lowercase check mark, the user menu a work area declares,
// and the scroll bars the browse keeps. Snapshots with a dropped menu in English and German.
#include <string>
#include <vector>

#include "browse/commands.h"
#include "tests/browse/browse_fixture.h"
#include "tests/browse/browse_run.h"
#include "engine/error_numbers.h"

namespace kordin::testing {
namespace {

// A menu's item texts (popups and commands), in order, separators as "-".
std::vector<std::string> texts_of(HMENU menu) {
  // A null handle has an item count of -1, so the loop does not run and the list is empty; a
  // browse without a menu bar reads that way.
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[80] = {};
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) ? "-" : text);
  }
  return texts;
}

class BrowseMenusTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    ASSERT_EQ(KDUSEDBF(people(60).c_str()), 1);
  }

  // Filled while the browse is open, since its menu goes with its window. first and third are the
  // dropdowns at bar positions 0 and 2; lowercase and find_next hold a masked state bit, so
  // nonzero means checked or greyed.
  struct Seen {
    std::vector<std::string> bar, first, third;
    UINT lowercase = 0, find_next = 0;
  };

  // The menu of a browse opened with these arguments.
  Seen menu_of(int16_t filter_command = 1, int16_t edit_menu = 1) {
    Seen seen;
    // KDBROWSE returns only when its browse has ended, so the menu is read from this hook, which
    // runs while the browse waits for input.
    display::set_idle_hook([&] {
      browse::WindowRecord* record = browse::find_record(browse::slot(0).window);
      if (record == nullptr) return;
      const HMENU menu = GetMenu(record->window);
      seen.bar = texts_of(menu);
      seen.first = texts_of(GetSubMenu(menu, 0));
      if (GetMenuItemCount(menu) > 2) seen.third = texts_of(GetSubMenu(menu, 2));
      seen.lowercase = GetMenuState(menu, browse::kCommandLowercase, MF_BYCOMMAND) & MF_CHECKED;
      seen.find_next = GetMenuState(menu, browse::kCommandFindNext, MF_BYCOMMAND) & MF_GRAYED;
      // Posted rather than sent, so the hook is finished before the browse begins to close.
      PostMessage(record->window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    int32_t result = 0;
    KDBROWSE(0, 1, 0, 0, filter_command, edit_menu, 0, "People", &result);
    // The hook refers to seen and must be gone before this function returns.
    display::set_idle_hook(nullptr);
    return seen;
  }
};

TEST_F(BrowseMenusTest, TheEditMenuOfEachLanguageWithThePrintItem) {
  struct Case {
    int16_t language;
    std::vector<std::string> bar, first;
  };
  for (const Case& c : {Case{0, {"&Edit", "&Query", "&Utilities"},
                             {"&Update...", "&Add...", "&Delete", "-", "&Print"}},
                        Case{4, {"&Bearbeiten", "&Abfrage", "&Optionen"},
                             {"&\xC4ndern...", "&Hinzuf\xFCgen...", "&L\xF6schen", "-", "&Drucken"}},
                        Case{7, {"&Editar", "&Interrogar", "&Utilidades"},
                             {"&Actualizar...", "A&gregar...", "&Borrar", "-", "&Imprimir"}}}) {
    KDSETLANGUAGE(c.language);
    const Seen seen = menu_of();
    EXPECT_EQ(seen.bar, c.bar) << c.language;
    EXPECT_EQ(seen.first, c.first) << c.language;
  }
  KDSETLANGUAGE(0);
  // With 2 as the second argument the print item leaves the first dropdown and ends the third one,
  // behind a separator.
  KDBROWSESETUP(1, 2, 0, 1, nullptr, 0, 0, 0, 0, 0, 5000);
  const Seen third = menu_of();
  EXPECT_EQ(third.first, (std::vector<std::string>{"&Update...", "&Add...", "&Delete"}));
  EXPECT_EQ(third.third, (std::vector<std::string>{"&Lowercase", "&File Stats", "&Filter...", "-", "&Print"}));
}

TEST_F(BrowseMenusTest, ArgumentsTakeItemsAwayAndLowercaseFollowsTheDefault) {
  Seen seen = menu_of(0, 0);
  EXPECT_EQ(seen.bar, (std::vector<std::string>{"&Query", "&Utilities"}));
  EXPECT_EQ(texts_of(0).size(), 0u);
  EXPECT_EQ(seen.lowercase, 0u);
  EXPECT_NE(seen.find_next, 0u);  // greyed until a search
  // Changes the default a browse starts with, so the check mark is there from the start, with no
  // command sent.
  KDBROWSECASE(1);
  seen = menu_of();
  EXPECT_NE(seen.lowercase, 0u);
  KDBROWSECASE(0);
  KDBROWSESETUP(0, 1, 0, 1, nullptr, 0, 0, 0, 0, 0, 5000);
  EXPECT_TRUE(menu_of().bar.empty());  // no menu bar asked for
}

TEST_F(BrowseMenusTest, TheUserMenuIsBuiltFromTheDeclaredItems) {
  // Items are numbered from 1, and the second argument names the parent item, 0 for the bar
  // itself. So 1 and 4 join the bar after the built-in entries, while 2 and 3 go under item 1.
  KDMENUDECLARE(4);
  KDMENUITEM(1, 0, "&Tools", 1);
  KDMENUITEM(2, 1, "&Export", 0);
  KDMENUITEM(3, 1, "", 2);
  KDMENUITEM(4, 0, "&Mail", 0);
  const Seen seen = menu_of();
  EXPECT_EQ(seen.bar, (std::vector<std::string>{"&Edit", "&Query", "&Utilities", "&Tools", "&Mail"}));
  EXPECT_TRUE(errors().empty());

  KDMENUDECLARE(2);
  KDMENUITEM(1, 0, "&First", 0);
  KDMENUITEM(2, 5, "&Orphan", 0);  // item 5 is no popup
  // The item with the bad parent is left out while the good one still reaches the bar.
  EXPECT_EQ(menu_of().bar.back(), "&First");
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrMenuStructure}));

  // Each of the 64 items is a popup on the bar. One is refused with a single error, so the bar has
  // 3 built-in entries plus 63.
  KDMENUDECLARE(64);
  for (int16_t i = 1; i <= 64; ++i) KDMENUITEM(i, 0, "P", 1);
  EXPECT_EQ(menu_of().bar.size(), 3u + 63u);
  EXPECT_EQ(errors(), (std::vector<int>{engine::kErrTooManySubmenus}));
}

TEST_F(BrowseMenusTest, TheScrollBarFollowsThePosition) {
  int range_max = -1, position = -1;
  run_browse({[&](browse::WindowRecord& record) {
    int minimum = 0;
    GetScrollRange(record.window, SB_VERT, &minimum, &range_max);
    EXPECT_EQ(range_max, record.vertical_maximum);
    // Sent, not posted, so the page down is done and the scroll bar moved before the next line
    // reads it.
    SendMessage(record.window, WM_KEYDOWN, VK_NEXT, 0);
    position = GetScrollPos(record.window, SB_VERT);
    EXPECT_EQ(position, record.vertical_position);
  }});
  EXPECT_GT(range_max, 0);
  EXPECT_GT(position, 0);
}

TEST_F(BrowseMenusTest, SnapshotsWithTheUtilitiesMenuDropped) {
  display::HeadlessDisplay& screen = display::use_headless();
  for (const auto& snapshot : {std::pair<int16_t, const char*>{0, "browse_menu_english.png"},
                                std::pair<int16_t, const char*>{4, "browse_menu_german.png"}}) {
    // Named copies: clang 14 cannot capture structured bindings in a lambda.
    const int16_t language = snapshot.first;
    const char* const name = snapshot.second;
    KDSETLANGUAGE(language);
    // One hook call drops the menu and the next, with the menu on screen, takes the picture.
    bool dropped = false;
    display::set_idle_hook([&] {
      browse::WindowRecord* record = browse::find_record(browse::slot(0).window);
      if (record == nullptr) return;
      if (!dropped) {
        dropped = true;
        // The letter follows the mnemonic: U in &Utilities, O in &Optionen.
        screen.press_with(VK_MENU, language == 4 ? 'O' : 'U');
        return;
      }
      display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/" + name);
      display::set_idle_hook(nullptr);
      // The first Escape closes the dropdown, the second leaves the menu bar, so the close reaches
      // the browse itself.
      screen.press(VK_ESCAPE);
      screen.press(VK_ESCAPE);
      PostMessage(record->window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    int32_t result = 0;
    KDBROWSE(0, 1, 0, 0, 1, 1, 0, "People", &result);
    display::set_idle_hook(nullptr);
    EXPECT_EQ(result, -1);
  }
  KDSETLANGUAGE(0);
}

}  // namespace
}  // namespace kordin::testing
