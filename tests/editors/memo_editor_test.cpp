// The memo editor driven on the headless desktop: a script of steps runs one per idle moment
// of its modal loop (and of the message boxes it asks).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

#include "editors/memo_editor.h"
#include "editors/memo_texts.h"
#include "engine/engine_state.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/clipboard.h"
#include "platform/user/system.h"
#include "tests/memo/memo_fixture.h"

namespace {

using Step = std::function<void(HWND active)>;

class MemoEditor : public kordin::testing::MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    display_ = &kordin::display::use_headless();
    open_memo_table();
    go(1);
  }
  void TearDown() override {
    kordin::display::set_idle_hook(nullptr);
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
  std::string memo() { return text(KDMEMOREAD("NOTES", 0)); }
  kordin::display::HeadlessDisplay* display_ = nullptr;
};

TEST_F(MemoEditor, ClosingWithoutTypingWritesNothing) {
  const auto before = memo_bytes();
  HWND editor = 0;
  edit({[&](HWND w) { editor = w; }, command(kordin::editors::kExit)});
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(memo_bytes(), before);
  EXPECT_EQ(stored_reference(1), std::string(10, ' '));
}

TEST_F(MemoEditor, TypeCutPasteSaveAndReopen) {
  edit({type("hello world"),
        [](HWND w) { SendMessage(edit_of(w), EM_SETSEL, 0, MAKELPARAM(0, 6)); },
        [this](HWND) { display_->press_with(VK_SHIFT, VK_DELETE); },  // cut "hello "
        key(VK_END),
        [this](HWND) { display_->press_with(VK_SHIFT, VK_INSERT); },  // paste
        command(kordin::editors::kSaveMemo), command(kordin::editors::kExit)});
  EXPECT_EQ(memo(), "worldhello ");
  std::string shown;
  edit({[&](HWND w) { shown = text_of(edit_of(w)); }, command(kordin::editors::kExit)});
  EXPECT_EQ(shown, "worldhello ");
}

TEST_F(MemoEditor, ExitWithCancelKeepsTheWindowAndNoClosesWithoutSaving) {
  HWND editor = 0;
  bool open_after_cancel = false;
  edit({[&](HWND w) { editor = w; }, type("draft"), command(kordin::editors::kExit),
        key(VK_ESCAPE),  // Cancel at the save prompt
        [&](HWND) { open_after_cancel = IsWindow(editor) && text_of(edit_of(editor)) == "draft"; },
        [&](HWND) { PostMessage(editor, WM_COMMAND, kordin::editors::kExit, 0); }, type("n")});
  EXPECT_TRUE(open_after_cancel);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(stored_reference(1), std::string(10, ' '));  // nothing saved
}

TEST_F(MemoEditor, ImportsUpTo65532BytesAndRefusesMore) {
  const std::string fits = file("fits.txt"), big = file("big.txt");
  std::ofstream(fits) << std::string(65532, 'a');
  std::ofstream(big) << std::string(65533, 'b');
  size_t imported = 0, after_refusal = 0;
  edit({[&](HWND w) {
          EXPECT_TRUE(kordin::editors::import_text_file(w, fits));
          imported = text_of(edit_of(w)).size();
        },
        [&](HWND w) {
          display_->press(VK_RETURN);  // for the message
          EXPECT_FALSE(kordin::editors::import_text_file(w, big));
          after_refusal = text_of(edit_of(w)).size();
        },
        command(kordin::editors::kExit), type("n")});
  EXPECT_EQ(imported, 65532u);
  EXPECT_EQ(after_refusal, 65532u);  // the refused file left the text as it was
  EXPECT_EQ(kordin::editors::text_file_message(0, kordin::editors::TextFileMessage::kTooLarge, "A.TXT"),
            "File A.TXT is too large");
}

TEST_F(MemoEditor, ExportOverAFileAsksAndNoLeavesIt) {
  const std::string target = file("out.txt");
  std::ofstream(target) << "keep";
  edit({type("new text"),
        [&](HWND w) {
          display_->type("n");  // No to the question
          EXPECT_FALSE(kordin::editors::export_text_file(w, target, true));
        },
        [&](HWND w) { EXPECT_TRUE(kordin::editors::export_text_file(w, file("fresh.txt"), false)); },
        command(kordin::editors::kExit), type("n")});
  std::ifstream kept(target), fresh(file("fresh.txt"));
  std::string a, b;
  std::getline(kept, a);
  std::getline(fresh, b);
  EXPECT_EQ(a, "keep");
  EXPECT_EQ(b, "new text");
}

TEST_F(MemoEditor, AReadOnlyTableGreysSaveAndImport) {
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
  EXPECT_FALSE(print & MF_GRAYED);
}

TEST_F(MemoEditor, F5LeavesTheDateAndTimeOnTheClipboard) {
  std::string shown;
  edit({key(VK_F5), [&](HWND w) { shown = text_of(edit_of(w)); }, command(kordin::editors::kExit), type("n")});
  const std::string clip = kordin::user::clipboard_text(0);
  EXPECT_TRUE(std::regex_match(clip, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)"))) << clip;
  EXPECT_EQ(shown, clip);
}

TEST_F(MemoEditor, TheLastPlacementIsReusedByTheNextEditor) {
  RECT second{};
  edit({[](HWND w) { MoveWindow(w, 40, 30, 420, 260, TRUE); }, command(kordin::editors::kExit)});
  edit({[&](HWND w) { GetWindowRect(w, &second); }, command(kordin::editors::kExit)});
  EXPECT_EQ(second.left, 40);
  EXPECT_EQ(second.top, 30);
  EXPECT_EQ(second.right - second.left, 420);
  EXPECT_EQ(second.bottom - second.top, 260);
}

TEST_F(MemoEditor, SnapshotWithTextAndTheEditMenu) {
  KDMEMOPOS(2, 2, 60, 14, nullptr);
  edit({type("Customer called about the order.\rShipped on Monday, invoice to follow."),
        [](HWND w) { SendMessage(edit_of(w), EM_SETSEL, 0, MAKELPARAM(9, 15)); },
        [](HWND) {
          EXPECT_TRUE(kordin::display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/memo_editor.png"));
        },
        command(kordin::editors::kExit), type("n")});
}

}  // namespace
