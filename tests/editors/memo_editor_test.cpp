// The memo editor driven on the headless desktop: a script of steps runs one per idle moment
// of its modal loop (and of the file dialogs and message boxes it runs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "dialogs/file_dialogs.h"
#include "editors/editors_layer.h"
#include "editors/memo_editor.h"
#include "editors/memo_texts.h"
#include "engine/engine_state.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/clipboard.h"
#include "platform/user/system.h"
#include "print/memo_print.h"
#include "tests/memo/memo_fixture.h"
#include "tests/print/print_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/services.h"

namespace {

using Step = std::function<void(HWND active)>;

class MemoEditor : public kordin::testing::MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    display_ = &kordin::display::use_headless();
    open_memo_table();
    go(1);
    // The file dialogs start in the current directory; the first print installs the PDF
    // printer, which writes its documents to the spool folder.
    old_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(file(""));
    spool_.set(file("spool"));
    kordin::editors::set_memo_text_printer(kordin::print::print_memo_text);
  }
  void TearDown() override {
    kordin::display::set_idle_hook(nullptr);
    std::filesystem::current_path(old_directory_);
    MemoTest::TearDown();
  }
  // Opens the editor and runs `steps`, one per idle moment; a step may find a message box active.
  void edit(std::vector<Step> steps) {
    size_t next = 0;
    kordin::display::set_idle_hook([&] {
      if (next < steps.size() && display_->pending() == 0) {
        Step step = steps[next++];
        step(GetActiveWindow());
      }
    });
    KDMEMOEDIT(0, "NOTES");
    kordin::display::set_idle_hook(nullptr);
    EXPECT_EQ(next, steps.size()) << "the editor closed before the script ended";
  }
  static HWND edit_of(HWND editor) { return GetDlgItem(editor, kordin::editors::kMemoEditId); }
  static std::string text_of(HWND h) {
    std::string t(static_cast<size_t>(GetWindowTextLength(h)) + 1, '\0');
    t.resize(static_cast<size_t>(GetWindowText(h, t.data(), static_cast<int>(t.size()))));
    return t;
  }
  // Posted: a command that asks runs its message box from the editor's loop, where the next
  // step can answer it.
  static Step command(int id) {
    return [id](HWND w) { PostMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); };
  }
  Step type(const std::string& text) {
    return [this, text](HWND) { display_->type(text); };
  }
  Step key(int vk) {
    return [this, vk](HWND) { display_->press(vk); };
  }
  // Types a name over the name box of the file dialog `caption` (its text is selected when the
  // dialog opens) and presses Enter.
  Step choose(const std::string& caption, const std::string& name) {
    return [this, caption, name](HWND w) {
      EXPECT_EQ(text_of(w), caption);
      display_->type(name);
      display_->press(VK_RETURN);
    };
  }
  // What a message box shows: its caption, then the text of each control.
  static std::string box_text(HWND box) {
    std::string all = text_of(box) + "|";
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (const std::string t = text_of(c); !t.empty() && t[0] != '#') all += t + "|";  // not the icon
    return all;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string memo() { return text(KDMEMOREAD("NOTES", 0)); }
  kordin::display::HeadlessDisplay* display_ = nullptr;
  std::filesystem::path old_directory_;
  kordin::testing::ScopedEnv spool_{"KORDIN_SPOOL"};
};

TEST_F(MemoEditor, ClosingWithoutTypingWritesNothing) {
  const auto before = memo_bytes();
  HWND editor = 0;
  edit({[&](HWND w) { editor = w; }, command(kordin::editors::kExit)});
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(memo_bytes(), before);
  // The record's memo field is still ten blanks, so it refers to no memo.
  EXPECT_EQ(stored_reference(1), std::string(10, ' '));
}

TEST_F(MemoEditor, TypeCutPasteSaveAndReopen) {
  // The selection covers characters 0 to 5, which is hello and the space. Cutting it leaves world,
  // End moves behind that, and the paste gives world, hello and a space.
  edit({type("hello world"),
        [](HWND w) { SendMessage(edit_of(w), EM_SETSEL, 0, MAKELPARAM(0, 6)); },
        [this](HWND) { display_->press_with(VK_SHIFT, VK_DELETE); },  // cut "hello "
        key(VK_END),
        [this](HWND) { display_->press_with(VK_SHIFT, VK_INSERT); },  // paste
        command(kordin::editors::kSaveMemo), command(kordin::editors::kExit)});
  EXPECT_EQ(memo(), "worldhello ");
  std::string shown;
  // The second editor closes without a question, as nothing has been typed in it.
  edit({[&](HWND w) { shown = text_of(edit_of(w)); }, command(kordin::editors::kExit)});
  EXPECT_EQ(shown, "worldhello ");
}

TEST_F(MemoEditor, ExitWithCancelKeepsTheWindowAndNoClosesWithoutSaving) {
  HWND editor = 0;
  bool open_after_cancel = false;
  // The first exit asks because of the typed draft, and Escape answers Cancel. The second exit
  // asks again, and n answers No, which closes the editor and drops the text.
  edit({[&](HWND w) { editor = w; }, type("draft"), command(kordin::editors::kExit),
        key(VK_ESCAPE),  // Cancel at the save prompt
        [&](HWND) { open_after_cancel = IsWindow(editor) && text_of(edit_of(editor)) == "draft"; },
        [&](HWND) { PostMessage(editor, WM_COMMAND, kordin::editors::kExit, 0); }, type("n")});
  EXPECT_TRUE(open_after_cancel);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(stored_reference(1), std::string(10, ' '));  // nothing saved
}

TEST_F(MemoEditor, ImportThroughTheOpenDialogAndSave) {
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // editor opens it.
  std::ofstream(file("letter.txt"), std::ios::binary) << "Dear customer,\r\nyour order shipped.";
  std::string offered, shown;
  edit({command(kordin::editors::kImportAscii),
        [&](HWND w) {
          // Read before choose types over it, to see the pattern the dialog offers at first.
          offered = text_of(GetDlgItem(w, kordin::dialogs::kOpenName));
          choose("File Open", "letter.txt")(w);
        },
        [&](HWND w) { shown = text_of(edit_of(w)); },
        command(kordin::editors::kExit), type("y")});  // an import is a change: Yes saves it
  EXPECT_EQ(offered, "*.TXT");
  EXPECT_EQ(shown, "Dear customer,\r\nyour order shipped.");
  // Both lines come back with the carriage return and line feed between them intact.
  EXPECT_EQ(memo(), "Dear customer,\r\nyour order shipped.");
}

TEST_F(MemoEditor, ImportsUpTo65532BytesAndShowsWhenAFileIsTooLarge) {
  // The largest size that is taken, followed by a file one byte longer. Neither ends in a line
  // break, so the sizes are exact.
  std::ofstream(file("fits.txt")) << std::string(65532, 'a');
  std::ofstream(file("big.txt")) << std::string(65533, 'b');
  size_t imported = 0, after_refusal = 0;
  std::string message;
  edit({command(kordin::editors::kImportAscii), choose("File Open", "fits.txt"),
        [&](HWND w) {
          imported = text_of(edit_of(w)).size();
          // Posted, not sent, so that this step ends before the question about the changed text
          // comes up for the next one to answer.
          PostMessage(w, WM_COMMAND, kordin::editors::kImportAscii, 0);
        },
        type("n"),  // the imported text is a change: No forgets it and goes on to the dialog
        choose("File Open", "big.txt"),
        [&](HWND w) {
          message = box_text(w);
          display_->press(VK_RETURN);
        },
        [&](HWND w) { after_refusal = text_of(edit_of(w)).size(); }, command(kordin::editors::kExit)});
  EXPECT_EQ(imported, 65532u);
  EXPECT_EQ(message, "Kordin|File big.txt is too large|OK|");
  EXPECT_EQ(after_refusal, 65532u) << "the refused file left the text as it was";
}

TEST_F(MemoEditor, ExportThroughTheSaveDialogAsksBeforeReplacing) {
  // Gives the first export a file to collide with; its content shows later whether No was
  // respected.
  std::ofstream(file("out.txt")) << "keep";
  std::string first_offer, question, second_offer, replace;
  edit({type("new text"), command(kordin::editors::kExportAscii),
        [&](HWND w) {
          first_offer = text_of(GetDlgItem(w, kordin::dialogs::kSaveName));
          // Builds the step and runs it at once on this window, so that reading the offer and
          // answering the dialog happen in one step.
          choose("File Save", "out.txt")(w);
        },
        [&](HWND w) {
          question = box_text(w);
          display_->type("n");  // No leaves the file alone
        },
        command(kordin::editors::kExportAscii), choose("File Save", "fresh"),  // gets the default extension
        type(" again"), command(kordin::editors::kExportAscii),
        [&](HWND w) {
          second_offer = text_of(GetDlgItem(w, kordin::dialogs::kSaveName));
          // Accepts the offered name as it stands, which leads to the question about replacing it.
          display_->press(VK_RETURN);
        },
        [&](HWND w) {
          replace = box_text(w);
          display_->type("y");
        },
        command(kordin::editors::kExit), type("n")});
  EXPECT_EQ(first_offer, "*.TXT");
  EXPECT_EQ(question, "Kordin|Replace existing out.txt|&Yes|&No|");
  EXPECT_EQ(contents("out.txt"), "keep");
  // The refused out.txt does not count as written, so the name offered is fresh, with the
  // extension it was given.
  EXPECT_EQ(second_offer, "fresh.TXT") << "the last file written is offered again";
  EXPECT_EQ(replace, "Kordin|Replace existing fresh.TXT|&Yes|&No|");
  // The file first held new text; answering Yes replaced it with the longer version. The export
  // does not save the memo, so the exit still asks.
  EXPECT_EQ(contents("fresh.TXT"), "new text again");
}

TEST_F(MemoEditor, PrintWritesTheTextToThePdfPrinter) {
  KORDIN_REQUIRE_SERVICE("poppler", kordin::testing::have_poppler(), "poppler-utils is not installed");
  HWND editor = 0;
  edit({[&](HWND w) { editor = w; }, type("Printed from the memo editor\rSecond line of the memo"),
        command(kordin::editors::kPrintMemo),
        [&](HWND) { PostMessage(editor, WM_COMMAND, kordin::editors::kExit, 0); }, type("n")});
  const std::vector<std::string> documents = kordin::testing::documents_in(file("spool"));
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(std::filesystem::path(documents[0]).filename(), "Kordin Print.pdf");
  const std::string text = kordin::testing::page_text(documents[0], 1);
  EXPECT_NE(text.find("Printed from the memo editor\nSecond line of the memo"), std::string::npos) << text;
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoEditor, AReadOnlyTableGreysSaveAndImport) {
  // Set before the editor opens, so that its menu already shows the state when the first step
  // looks.
  kordin::engine::current_work_area()->read_only = 1;
  UINT save = 0, import = 0, print = 0;
  edit({[&](HWND w) {
          save = GetMenuState(GetMenu(w), kordin::editors::kSaveMemo, MF_BYCOMMAND);
          import = GetMenuState(GetMenu(w), kordin::editors::kImportAscii, MF_BYCOMMAND);
          print = GetMenuState(GetMenu(w), kordin::editors::kPrintMemo, MF_BYCOMMAND);
        },
        command(kordin::editors::kExit)});
  EXPECT_TRUE(save & MF_GRAYED);
  EXPECT_TRUE(import & MF_GRAYED);
  // Printing does not change the table, so it stays available.
  EXPECT_FALSE(print & MF_GRAYED);
}

TEST_F(MemoEditor, F5LeavesTheDateAndTimeOnTheClipboard) {
  std::string shown;
  // The stamp also lands in the text and counts as a change, so the exit asks and n answers No.
  edit({key(VK_F5), [&](HWND w) { shown = text_of(edit_of(w)); }, command(kordin::editors::kExit), type("n")});
  const std::string clip = kordin::user::clipboard_text(0);
  // Only the shape is checked, as the time differs on each run; 01/02/93 10:20:30 would match.
  EXPECT_TRUE(std::regex_match(clip, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)"))) << clip;
  EXPECT_EQ(shown, clip);
}

TEST_F(MemoEditor, TheLastPlacementIsReusedByTheNextEditor) {
  RECT second{};
  // The first editor is moved and closed, and the second is only looked at, so its rectangle must
  // come from what the first one left behind.
  edit({[](HWND w) { MoveWindow(w, 40, 30, 420, 260, TRUE); }, command(kordin::editors::kExit)});
  edit({[&](HWND w) { GetWindowRect(w, &second); }, command(kordin::editors::kExit)});
  EXPECT_EQ(second.left, 40);
  EXPECT_EQ(second.top, 30);
  // GetWindowRect gives edges, so the size is their difference: a left edge of 40 and a right edge
  // of 460 make the width of 420.
  EXPECT_EQ(second.right - second.left, 420);
  EXPECT_EQ(second.bottom - second.top, 260);
}

TEST_F(MemoEditor, SnapshotWithTextAndTheEditMenu) {
  // Places the editor that opens next, so it must come before edit().
  KDMEMOPOS(2, 2, 60, 14, nullptr);
  // Characters 9 to 14 are the word called, which the picture shows selected. Only the writing of
  // the picture is checked, not what is in it.
  edit({type("Customer called about the order.\rShipped on Monday, invoice to follow."),
        [](HWND w) { SendMessage(edit_of(w), EM_SETSEL, 0, MAKELPARAM(9, 15)); },
        [](HWND) {
          EXPECT_TRUE(kordin::display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/memo_editor.png"));
        },
        command(kordin::editors::kExit), type("n")});
}

}  // namespace
