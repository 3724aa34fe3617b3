// The file open and save dialogs driven through their controls, and the statistics and filter
// dialogs over a real table; templates in six languages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/file_dialogs.h"
#include "dialogs/utility_dialogs.h"
#include "tests/engine/engine_fixture.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/resources.h"
#include "platform/user/windows.h"

namespace {

using namespace kordin;
using kordin::testing::DbfBuilder;
using kordin::testing::EngineTest;

// Drives the file and statistics dialogs through their own controls and checks the results, the
// working directory and the files on disk. A test registers a script of steps before it opens a
// modal dialog; the idle hook then runs one step whenever the dialog with the expected caption is
// active, and answers error boxes in between. A step ends by posting a command, so its outcome is
// seen by the next step or after the dialog returns. The open dialog can change the working
// directory of the process, which the fixture saves and restores.
std::vector<std::string> list_lines(HWND dialog, int id) {
  std::vector<std::string> out;
  for (int i = 0; i < SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0); ++i) {
    char text[256];
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Works in a directory of its own with names in mixed case and a nested folder. It also holds the
// script: steps_ are those still to run, and boxes_ the texts of the error boxes answered so far.
class FileDialogs : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    display::use_headless();
    display::set_idle_hook(nullptr);
    char here[4096];
    // The open dialog changes the directory of the whole process, so the old one is kept here for
    // TearDown.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    old_ = here;
    std::filesystem::create_directories(file("sub/deeper"));
    for (const char* f : {"a.txt", "B.TXT", "notes.dbf", "sub/inner.txt"}) std::ofstream(file(f)) << "x";
    ASSERT_EQ(chdir(file("").c_str()), 0);
  }
  void TearDown() override {
    display::set_idle_hook(nullptr);
    // Goes back before the base class finishes, so that the process does not stay in the test's
    // own folder.
    ASSERT_EQ(chdir(old_.c_str()), 0);
    EngineTest::TearDown();
  }
  // Runs `steps` one at a time, each when the named dialog is active; answers error boxes
  // with OK, keeping their texts.
  void script(const std::string& caption, std::vector<std::function<void(HWND)>> steps) {
    steps_ = std::move(steps);
    // The caption is copied because the hook outlives this call. A window with any other caption
    // is left alone until the hook comes round again.
    display::set_idle_hook([this, caption] {
      HWND active = GetActiveWindow();
      char text[128] = "";
      GetWindowText(active, text, sizeof text);
      if (std::string(text) == "Kordin Error") {
        std::string all;
        // A message box keeps its texts in child controls, so they are joined into one string for
        // the test to search.
        for (HWND c = GetWindow(active, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          GetWindowText(c, text, sizeof text);
          all += text;
        }
        boxes_.push_back(all);
        SendMessage(active, WM_COMMAND, IDOK, 0);
      } else if (std::string(text) == caption) {
        if (steps_.empty()) {  // the script is over: never leave the test waiting
          ADD_FAILURE() << caption << " still open after its script";
          press(active, 2);
          return;
        }
        auto step = steps_.front();
        // Taken off the list before it runs, so an idle call made during the step would move on
        // instead of repeating it.
        steps_.erase(steps_.begin());
        step(active);
      }
    });
  }
  // Posted, so that what the button starts (a message box) runs outside the idle hook.
  static void press(HWND dialog, int id) { PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  std::string old_;
  std::vector<std::function<void(HWND)>> steps_;
  std::vector<std::string> boxes_;
};

TEST_F(FileDialogs, OpenListsChangesDirectoryAndChoosesAFile) {
  std::vector<std::string> files, folders, after_change, folders_after_change;
  std::string shown;
  script("File Open", {
      [&](HWND d) {
        files = list_lines(d, 185);
        folders = list_lines(d, 186);
        // Painting is forced so that the saved picture does not lack what is still waiting to be
        // drawn.
        UpdateWindow(d);
        SaveDesktopImage(KORDIN_TEST_BINARY_DIR "/file_open.png");
        SetDlgItemText(d, 184, "sub");  // a directory name without wildcards
        // OK with a folder name enters the folder instead of closing the dialog. The next step
        // then finds that folder's files listed and the edit back at the *.TXT pattern.
        press(d, 1);
      },
      [&](HWND d) {
        after_change = list_lines(d, 185);
        folders_after_change = list_lines(d, 186);
        char text[128];
        GetDlgItemText(d, 184, text, sizeof text);
        shown = text;
        SetDlgItemText(d, 184, "nosuch");  // neither a file nor a directory
        // This brings up error 605. The box is the active window then, so the hook answers it
        // before the next step gets its turn.
        press(d, 1);
      },
      [&](HWND d) {
        // LB_SETCURSEL sends no notification, so the selection change is sent by hand, ahead of
        // the double click that chooses the file.
        SendDlgItemMessage(d, 185, LB_SETCURSEL, 0, 0);
        SendMessage(d, WM_COMMAND, 185, MAKELPARAM(GetDlgItem(d, 185), LBN_SELCHANGE));
        PostMessage(d, WM_COMMAND, 185, MAKELPARAM(GetDlgItem(d, 185), LBN_DBLCLK));
      },
  });
  char name[80] = "";
  OFSTRUCT info{};
  EXPECT_EQ(DOFILEOPENDLG(0, 0, "*.TXT", ".TXT", DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY, name, &info), 1);
  // The pattern ignores case: *.TXT takes both a.txt and B.TXT and leaves out notes.dbf.
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "B.TXT"}));
  EXPECT_TRUE(contains(folders, "[sub]"));
  EXPECT_TRUE(contains(folders_after_change, "[deeper]")) << "every folder is listed, not only *.TXT ones";
  EXPECT_TRUE(contains(folders, "[-/-]"));
  EXPECT_FALSE(contains(folders, "a.txt"));
  EXPECT_EQ(after_change, (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(shown, "*.TXT");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("605"), std::string::npos) << boxes_[0];
  EXPECT_NE(boxes_[0].find("File name or path invalid"), std::string::npos) << boxes_[0];
  // The name comes back without its folder, and the full path is in szPathName. canonical resolves
  // links, in case the test directory is reached through one.
  EXPECT_STREQ(name, "inner.txt");
  EXPECT_EQ(std::filesystem::path(info.szPathName), std::filesystem::canonical(file("sub/inner.txt")));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(file("sub")));
}

TEST_F(FileDialogs, CancelLeavesTheLastText) {
  script("File Open", {[&](HWND d) {
           SetDlgItemText(d, 184, "draft");
           press(d, 2);
         }});
  char name[80] = "";
  OFSTRUCT info{};
  EXPECT_EQ(DOFILEOPENDLG(0, 0, "*.TXT", ".TXT", 0, name, &info), 0);
  // Cancel still copies the edit's text into the caller's buffer; the return value 0 is what tells
  // that nothing was chosen.
  EXPECT_STREQ(name, "draft");
}

TEST_F(FileDialogs, SaveAddsTheExtensionAndNeverTruncates) {
  std::ofstream(file("keep.txt")) << "precious";
  struct Case {
    const char* typed;
    const char* chosen;
    int16_t exists;
  };
  // notes has no extension and gets .TXT, while keep.txt and memo.lst keep their own. Of the three
  // only keep.txt is on disk beforehand, so only it sets exists to 1.
  for (const Case& c : {Case{"notes", "notes.TXT", 0}, Case{"keep.txt", "keep.txt", 1}, Case{"memo.lst", "memo.lst", 0}}) {
    script("File Save", {[&](HWND d) {
             if (std::string(c.typed) == "notes") {
               UpdateWindow(d);
               SaveDesktopImage(KORDIN_TEST_BINARY_DIR "/file_save.png");
             }
             SetDlgItemText(d, 187, c.typed);
             press(d, 1);
           }});
    char name[80] = "";
    // Starts at neither 0 nor 1, so a flag the dialog failed to set would show.
    int16_t exists = -1;
    OFSTRUCT info{};
    EXPECT_EQ(DOFILESAVEDLG(0, 0, "*.TXT", ".TXT", &exists, name, &info), 1) << c.typed;
    EXPECT_STREQ(name, c.chosen);
    EXPECT_EQ(exists, c.exists) << c.typed;
    EXPECT_TRUE(std::filesystem::exists(file(c.chosen))) << "a new name is created before the dialog returns";
  }
  EXPECT_EQ(std::filesystem::file_size(file("notes.TXT")), 0u);
  // Choosing an existing file only reports that it exists; its content must still be there
  // afterwards.
  std::ifstream in(file("keep.txt"));
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "precious");
  // A name that cannot be made, or one with wildcards, only beeps, and the dialog stays.
  for (const char* unusable : {"nowhere/at/all", "out.txt*.TXT"}) {
    // The count may already include earlier beeps, so the check is on the difference of one.
    const int beeps = user::beep_count();
    // The second step can run only if the dialog is still open after the beep, and it then cancels
    // it, which gives the 0 below.
    script("File Save", {[&](HWND d) {
                           SetDlgItemText(d, 187, unusable);
                           press(d, 1);
                         },
                         [&](HWND d) { press(d, 2); }});
    char name[80] = "";
    int16_t exists = 0;
    OFSTRUCT info{};
    EXPECT_EQ(DOFILESAVEDLG(0, 0, "*.TXT", ".TXT", &exists, name, &info), 0) << unusable;
    EXPECT_EQ(user::beep_count(), beeps + 1) << unusable;
  }
  // An asterisk is a legal character in a POSIX file name, so the file could have been made; its
  // absence shows that the name was refused before anything was created.
  EXPECT_FALSE(std::filesystem::exists(file("out.txt*.TXT")));
}

TEST_F(FileDialogs, TemplatesInSixLanguages) {
  struct Case {
    int language;
    const char *open, *open_caption, *save, *save_caption;
    unsigned stats;
    const char* stats_caption;
    unsigned filter;
    const char* filter_caption;
  };
  // A hex escape takes in every hex digit that follows, and f is one, so the double f in the
  // German caption is written as two escapes of its own.
  for (const Case& c : {
           Case{0, "FILEOPEN", "File Open", "FILESAVE", "File Save", 126, "File Statistics Ver 3.07", 201, "Filter"},
           Case{3, "FRFILEOPEN", "Ouverture de Fichier", "FRFILESAVE", "Sauvegarder Fichier", 402,
                "Statistiques de fichiers Ver 3.07", 404, "Filtre"},
           Case{4, "GFILEOPEN", "Datei \xc3\xb6\x66\x66nen", "GFILESAVE", "Datei speichern unter", 442,
                "Datei Statistik Ver 3.07", 444, "Filter"},
           Case{5, "IFILEOPEN", "File Aperto", "IFILESAVE", "File Salva", 462, "Statistiche sul File Ver 3.07", 464,
                "Filtri"},
           Case{6, "DFILEOPEN", "Open Bestand", "DFILESAVE", "Bewaar Bestand", 472, "Bestand Statistieken Ver 3.07",
                474, "Filter"},
           Case{7, "SPFILEOPEN", "Abrir Archivo", "SPFILESAVE", "Escribir Archivo", 422,
                "Estad\xc3\xadsticas de archivo Ver 3.07", 424, "Filtro"}}) {
    EXPECT_STREQ(dialogs::file_open_template(c.language), c.open);
    EXPECT_STREQ(dialogs::file_save_template(c.language), c.save);
    EXPECT_EQ(dialogs::statistics_template(c.language), c.stats);
    // Open and save templates are looked up by name, the statistics ones by number.
    const rc::DialogTemplate* open = user::find_dialog(std::string(c.open));
    const rc::DialogTemplate* save = user::find_dialog(std::string(c.save));
    const rc::DialogTemplate* stats = user::find_dialog(c.stats);
    // Has to stop the test on a missing template, since the captions below are read through these
    // pointers.
    ASSERT_TRUE(open && save && stats) << c.language;
    EXPECT_EQ(open->caption, c.open_caption);
    EXPECT_EQ(save->caption, c.save_caption);
    EXPECT_EQ(stats->caption, c.stats_caption);
  }
}

TEST_F(FileDialogs, StatisticsOfATable) {
  // 100 records of 50 bytes make 5000, and a dbf header of 32 bytes plus 32 for each of the 4
  // fields brings that to at least 5160. This is past 5 kilobytes (5120), so it counts as 6. An
  // empty table still has its header and counts as 1.
  EXPECT_EQ(dialogs::estimated_kilobytes(100, 50, 4), 6);
  EXPECT_EQ(dialogs::estimated_kilobytes(0, 50, 4), 1);
  // The widths 10, 30, 8 and 1 make 49, and the deletion mark in front of each record makes the
  // record length of 50 expected below.
  DbfBuilder builder({{"CUSTNO", 'C', 10}, {"NAME", 'C', 30}, {"BALANCE", 'N', 8, 2}, {"ACTIVE", 'L', 1}});
  for (int i = 0; i < 100; ++i) builder.record({"C" + std::to_string(i), "NAME", "    1.00", "T"});
  builder.write(file("stats.dbf"));
  ASSERT_EQ(KDUSEDBF(file("stats.dbf").c_str()), 1);
  std::vector<std::string> texts, lines;
  script("File Statistics Ver 3.07", {[&](HWND d) {
           // The controls are read in the order the checks below use: file name, records, fields,
           // record length and kilobytes.
           for (int id : {120, 122, 123, 124, 125}) {
             char text[128];
             GetDlgItemText(d, id, text, sizeof text);
             texts.push_back(text);
           }
           lines = list_lines(d, 154);
           // The busy flag holds only while the dialog is up, so it is read here and again after
           // DialogBox returns.
           EXPECT_TRUE(dialogs::statistics_busy());
           UpdateWindow(d);
           SaveDesktopImage(KORDIN_TEST_BINARY_DIR "/file_statistics.png");
           press(d, 1);
         }});
  // With -1 the dialog reports on the table just opened.
  dialogs::set_statistics_area(-1);
  EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(126), 0, KDFILESTATSDLG), 1);
  EXPECT_FALSE(dialogs::statistics_busy());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_NE(texts[0].find("STATS.DBF"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1], "100");
  EXPECT_EQ(texts[2], "4");
  EXPECT_EQ(texts[3], "50");
  EXPECT_EQ(texts[4], "6");
  // A line holds the field name in lower case, then type, width and decimals, separated by tabs.
  EXPECT_EQ(lines, (std::vector<std::string>{"custno\tC\t10\t0", "name\tC\t30\t0", "balance\tN\t8\t2",
                                             "active\tL\t1\t0"}));
}

}  // namespace
