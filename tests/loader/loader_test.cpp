// The loader: its imports bound by ordinal, its own menu and icon, its minimised window and
// frame, the close rules, and one copy per profile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/engine_fixture.h"
#include "loader/loader_window.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/kernel/tasks.h"
#include "platform/user/system.h"

namespace {

// Each test drives a real loader window on the headless display: SetUp prepares the engine, binds
// the imports and creates window_, the test sends it messages, and TearDown removes what is left.
// The display is chosen before the window is created, and the window may already be gone when
// TearDown runs.
class Loader : public kordin::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    kordin::display::use_headless();
    ASSERT_TRUE(kdload::bind_imports());
    static HINSTANCE instance = kdload::load_own_resources();  // once per process, as a program
    ASSERT_NE(instance, 0);
    window_ = kdload::create_loader_window(instance);
    ASSERT_NE(window_, 0);
  }
  void TearDown() override {
    // A test that closed the loader has destroyed the window already. The window goes before its
    // class, because a class cannot be unregistered while a window of it exists.
    if (IsWindow(window_)) DestroyWindow(window_);
    UnregisterClass("kdLoad", 0);
    kordin::user::pump_messages();
    MSG m;
    // Takes out messages that are still queued, so that none of them reaches the next test.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {}
    EngineTest::TearDown();
  }
  HWND window_ = 0;
};

TEST(LoaderOrdinals, TheFourExportsAreFoundByNumber) {
  EXPECT_EQ(KDPROCBYORDINAL(46), reinterpret_cast<KDPROC>(&KDDEALLOCATE));
  EXPECT_EQ(KDPROCBYORDINAL(72), reinterpret_cast<KDPROC>(&KDFORMFRAME));
  EXPECT_EQ(KDPROCBYORDINAL(77), reinterpret_cast<KDPROC>(&KDINIT));
  EXPECT_EQ(KDPROCBYORDINAL(84), reinterpret_cast<KDPROC>(&KDKILL));
  // 46 is in use and 47 is not: an unused number gives null, not the neighbouring export.
  EXPECT_EQ(KDPROCBYORDINAL(47), nullptr);
}

TEST_F(Loader, StartsMinimisedWithItsOwnMenuAndIcon) {
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_NE(GetActiveWindow(), window_);
  char title[64];
  GetWindowText(window_, title, sizeof title);
  EXPECT_STREQ(title, "Kordin 3.07 Loader");
  const HMENU menu = GetMenu(window_);
  ASSERT_NE(menu, 0);
  char item[32] = {};
  GetMenuString(menu, kdload::kExitCommand, item, sizeof item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "E&xit");
  EXPECT_NE(GetClassLong(window_, GCW_HICON), 0);
}

TEST_F(Loader, SystemCloseWaitsForTheOtherTasks) {
  const HTASK other = kordin::kernel::new_task_handle();
  {
    // KDINIT is called as the other task. After the brace the test is its own task again, so the
    // close below comes from a task other than the one that holds the engine.
    kordin::kernel::TaskScope as_other(other);
    KDINIT();
  }
  SendMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(errors(), std::vector<int>{1990});
  EXPECT_TRUE(IsWindow(window_));  // still running
  {
    kordin::kernel::TaskScope as_other(other);
    KDDEALLOCATE();
  }
  SendMessage(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  kordin::user::pump_messages();
  EXPECT_FALSE(IsWindow(window_));
  // errors() hands over the numbers collected since its last call, so the 1990 above is gone and
  // this covers the second close alone.
  EXPECT_TRUE(errors().empty());
}

TEST_F(Loader, ExitDeletesTheDrawingObjectsAndCloses) {
  ASSERT_TRUE(kordin::engine::engine().drawing_objects_exist);
  SendMessage(window_, WM_COMMAND, kdload::kExitCommand, 0);
  kordin::user::pump_messages();
  EXPECT_FALSE(kordin::engine::engine().drawing_objects_exist);
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(Loader, RestoredWindowPaintsTheTwoLevelFrame) {
  ShowWindow(window_, SW_RESTORE);
  kordin::user::pump_messages();
  ASSERT_FALSE(IsIconic(window_));
  EXPECT_TRUE(kordin::display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/loader_window.png"));
  RECT r;
  GetClientRect(window_, &r);
  HDC dc = GetDC(window_);
  const COLORREF white = RGB(255, 255, 255), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(GetPixel(dc, 10, 0), white);                 // raised outside: white top
  // The client rectangle's bottom is exclusive, so the last row is r.bottom - 1, and r.bottom - 4
  // mirrors row 3. Column 10 keeps clear of the corners.
  EXPECT_EQ(GetPixel(dc, 10, r.bottom - 1), shadow);     // and shadow bottom
  EXPECT_EQ(GetPixel(dc, 10, 3), shadow);                // sunken 3 pixels in: shadow top
  EXPECT_EQ(GetPixel(dc, 10, r.bottom - 4), white);      // and white bottom
  EXPECT_EQ(GetPixel(dc, 40, 40), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(window_, dc);
}

TEST(LoaderCopies, ASecondCopyIsRefusedWhileTheFirstRuns) {
  kordin::testing::TempFolder folder;
  setenv("KORDIN_WININI", folder.file("win.ini").c_str(), 1);
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t first = fork();
  if (first == 0) {  // the first copy: holds its place until told to end
    char c = FirstProgramInstance("kdload") ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  // The real program, started a second time, ends at once with 0.
  const std::string kdload = std::string(KORDIN_TEST_BINARY_DIR) + "/../../kdload";
  const int status = std::system(("KORDIN_DISPLAY=headless " + kdload + " 2>&1").c_str());
  EXPECT_EQ(status, 0) << "the second copy ended with status " << status;
  EXPECT_FALSE(FirstProgramInstance("kdload"));
  (void)!write(done[1], "x", 1);
  int first_status = 0;
  ASSERT_EQ(waitpid(first, &first_status, 0), first);
  EXPECT_EQ(first_status, 0) << "the first copy did not end cleanly";
  EXPECT_TRUE(FirstProgramInstance("kdload"));  // free again once the first has ended
}

}  // namespace
