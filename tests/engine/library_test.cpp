// Tasks, their settings and the engine-wide settings.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/task_settings.h"
#include "tests/engine/engine_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/tasks.h"
#include "platform/vbrun/host_services.h"

namespace kordin::testing {
namespace {

using engine::current_task_settings;
using engine::TaskSettings;

class LibraryTest : public EngineTest {};

TEST_F(LibraryTest, ATaskThatNeverCalledInitGetsTheDefaults) {
  // The scope makes a handle without a settings record the current task, so the lookup below has
  // to supply the defaults.
  kernel::TaskScope as_new(kernel::new_task_handle());
  const TaskSettings& s = current_task_settings();
  EXPECT_EQ(s.task, GetCurrentTask());
  EXPECT_EQ(s.error_method, 0);
  EXPECT_EQ(s.string_mode, 0);
  EXPECT_EQ(s.meters, 1);
  EXPECT_EQ(s.ansi, 1);
  EXPECT_STREQ(s.date_format, "MM/DD/YY");
  EXPECT_STREQ(s.error_caption, "Kordin Error");
  EXPECT_EQ(s.control_pen_width, 2);
  EXPECT_EQ(s.gauge_window, 0);
}

TEST_F(LibraryTest, TheSeventeenthTaskSharesTheFirstRecord) {
  std::vector<HTASK> tasks;
  // A handle alone takes no record; the export called while it is current does. Fifteen here and
  // the test's own make sixteen.
  for (int i = 0; i < 15; ++i) {  // this test's own task holds one record already
    tasks.push_back(kernel::new_task_handle());
    kernel::TaskScope as(tasks.back());
    KDSETERRORMETHOD(1);
  }
  // This scope lasts to the end of the test, so the last check still asks for the seventeenth
  // task's settings.
  kernel::TaskScope seventeenth(kernel::new_task_handle());
  KDSETERRORMETHOD(1);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrTaskOverflow});
  EXPECT_EQ(&current_task_settings(), &engine::task_settings_table()[0]);
}

TEST_F(LibraryTest, LanguagesAreKeptToTheSixAndWrittenToTheProfile) {
  // An unsupported number is not refused: 2 turns into 0, and 0 is what the profile holds
  // afterwards.
  EXPECT_EQ(KDSETLANGUAGE(2), 0);
  char value[8] = {};
  GetProfileString("kordin", "kdlanguage", "", value, sizeof value);
  EXPECT_STREQ(value, "0");
  EXPECT_EQ(KDSETLANGUAGE(6), 6);
  GetProfileString("kordin", "kdlanguage", "", value, sizeof value);
  EXPECT_STREQ(value, "6");
  // The handle is made after the language changed, because a task copies the global language when
  // its record is made.
  kernel::TaskScope as_new(kernel::new_task_handle());
  EXPECT_EQ(current_task_settings().language, 6) << "a new task takes the global language";
}

TEST_F(LibraryTest, LanguageFromTheProfileAtLoad) {
  // The profile is read by the first export called after a reset, so the value must be written
  // between the two. KDSETSTRING serves only as that first call.
  engine::reset_engine_for_tests();
  WriteProfileString("kordin", "kdlanguage", "5");
  KDSETSTRING(1);
  EXPECT_EQ(current_task_settings().language, 5);
  // Without a second reset the language already loaded would stay and the 9 would not be read.
  engine::reset_engine_for_tests();
  WriteProfileString("kordin", "kdlanguage", "9");
  KDSETSTRING(1);
  EXPECT_EQ(current_task_settings().language, 0);
  char value[8] = {};
  GetProfileString("kordin", "kdlanguage", "", value, sizeof value);
  EXPECT_STREQ(value, "0") << "the value is written back as it is kept";
}

// Loading the library leaves the profile alone when it holds no key or the kept value;
// setting the language always writes it, the default too.
TEST_F(LibraryTest, LoadingKeepsTheProfileAndSettingTheLanguageWritesIt) {
  const std::string profile = file("win.ini");
  engine::reset_engine_for_tests();
  std::remove(profile.c_str());
  KDSETSTRING(1);
  EXPECT_FALSE(std::filesystem::exists(profile)) << "no profile is created at load";
  std::ofstream(profile) << "[intl]\nsDecimal=.\n";
  engine::reset_engine_for_tests();
  KDSETSTRING(1);
  char value[8] = {};
  GetProfileString("kordin", "kdlanguage", "", value, sizeof value);
  EXPECT_STREQ(value, "") << "a missing key is not added at load";
  EXPECT_EQ(KDSETLANGUAGE(2), 0);
  GetProfileString("kordin", "kdlanguage", "", value, sizeof value);
  EXPECT_STREQ(value, "0");
  std::remove(profile.c_str());
  EXPECT_EQ(KDSETLANGUAGE(0), 0);
  EXPECT_TRUE(std::filesystem::exists(profile)) << "an explicit set writes the profile";
  WriteProfileString("kordin", "kdlanguage", "4");
  const auto written = std::filesystem::last_write_time(profile);
  const std::vector<uint8_t> before = read_file(profile);
  engine::reset_engine_for_tests();
  KDSETSTRING(1);
  EXPECT_EQ(current_task_settings().language, 4);
  EXPECT_EQ(read_file(profile), before);
  EXPECT_EQ(std::filesystem::last_write_time(profile), written);
}

TEST_F(LibraryTest, DateFormatsByNumber) {
  const struct { int16_t number; const char* format; } cases[] = {
      {1, "YY.MM.DD"}, {2, "DD/MM/YY"}, {3, "DD/MM/YY"}, {4, "DD.MM.YY"},
      {5, "DD-MM-YY"}, {6, "DD-MM-YY"}, {9, "DD-MM-YY"}, {7, "DD-MM-YY"}, {0, "MM/DD/YY"},
  };
  // The cases share one task, so each starts from the format the one before it left. Number 0
  // comes last to show the way back to MM/DD/YY from another format.
  for (const auto& c : cases) {
    KDSETDATE(c.number);
    EXPECT_STREQ(current_task_settings().date_format, c.format) << c.number;
  }
}

TEST_F(LibraryTest, ErrorCaptionIsCutInTheCallersString) {
  std::string caption(200, 'c');
  caption += '\0';
  // The export shortens the text in place by putting the terminator at index 127, so it needs a
  // writable buffer. The string object still has its 201 bytes, which is why the length is taken
  // with strlen.
  KDSETERRORCAPTION(caption.data());
  EXPECT_EQ(std::strlen(caption.c_str()), 127u);
  EXPECT_EQ(std::string(current_task_settings().error_caption), std::string(127, 'c'));
  // An array rather than a literal, since the callee may write to it. Trailing blanks do not reach
  // the stored caption.
  char padded[] = "My caption   ";
  KDSETERRORCAPTION(padded);
  EXPECT_STREQ(current_task_settings().error_caption, "My caption");
}

// Library load keeps the grey-text colour of the moment and loads both accelerator tables:
// F3 in a browse is Find Next (211), F5 in the memo editor Insert Date (407).
TEST_F(LibraryTest, LoadKeepsTheGreyTextColourAndTheAcceleratorTables) {
  const engine::EngineState& state = engine::engine();
  EXPECT_EQ(state.saved_gray_text, GetSysColor(COLOR_GRAYTEXT));
  ASSERT_NE(state.find_accelerators, 0);
  ASSERT_NE(state.memo_accelerators, 0);
  EXPECT_NE(state.find_accelerators, state.memo_accelerators);
  // Loading the table by name yields the saved handle, which ties find_accelerators to
  // "findagain".
  EXPECT_EQ(LoadAccelerators(state.instance, "findagain"), state.find_accelerators);

  // Static, because a lambda used as a window procedure cannot capture; cleared for the case that
  // the test runs again in the same process.
  static std::vector<WPARAM> commands;
  commands.clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(w);
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "AcceleratorTarget";
  RegisterClass(&wc);
  const HWND window = CreateWindow("AcceleratorTarget", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  for (const auto& [table, key] : {std::pair{state.find_accelerators, VK_F3},
                                   std::pair{state.memo_accelerators, VK_F5}}) {
    // No message loop is needed: TranslateAccelerator takes this handmade key press and sends
    // WM_COMMAND straight to the window, so the command is recorded when it returns.
    MSG msg{window, WM_KEYDOWN, static_cast<WPARAM>(key), 1, 0, {}};
    EXPECT_EQ(TranslateAccelerator(window, table, &msg), 1);
  }
  // F4 is not in the table: the result is 0 and no third command joins the list checked below.
  MSG other{window, WM_KEYDOWN, VK_F4, 1, 0, {}};
  EXPECT_EQ(TranslateAccelerator(window, state.find_accelerators, &other), 0);
  EXPECT_EQ(commands, (std::vector<WPARAM>{211, 407}));
  DestroyWindow(window);
}

TEST_F(LibraryTest, HandlesAreNeverFewerThan20) { EXPECT_GE(KDSETHANDLES(5), 20); }

TEST_F(LibraryTest, SettingsExports) {
  EXPECT_EQ(KDSETSELECT(0), 0);
  EXPECT_EQ(engine::engine().automatic_selection, 0);
  EXPECT_EQ(KDSETNUMNTX(1), 1);
  // The setting is a switch, not a number: after 5 it reads 1.
  KDSETMETERS(5);
  EXPECT_EQ(current_task_settings().meters, 1);
  KDSETMETERS(0);
  EXPECT_EQ(current_task_settings().meters, 0);
  KDSETGAUGE(4321);
  EXPECT_EQ(current_task_settings().gauge_window, 0) << "no such window";
  EXPECT_EQ(text(KDGETVERSION()), KORDIN_VERSION " ");
}

TEST_F(LibraryTest, CollationNeedsATableFirst) {
  KDSETCOLLATE(1);
  EXPECT_EQ(current_task_settings().collation_enabled, 0);
  uint16_t weights[256];
  // The weights run backwards, so character 10 gets 255 - 10 = 245 and cannot be mistaken for an
  // identity table.
  for (int i = 0; i < 256; ++i) weights[i] = static_cast<uint16_t>(255 - i);
  // Handing over the table also switches collation on; no further KDSETCOLLATE(1) is needed.
  KDCOLLATE(weights);
  EXPECT_EQ(current_task_settings().collation_enabled, 1);
  EXPECT_EQ(current_task_settings().collation[10], 245);
  KDSETCOLLATE(0);
  EXPECT_EQ(current_task_settings().collation_enabled, 0);
}

TEST_F(LibraryTest, ExactNeedsATable) {
  EXPECT_EQ(KDEXACTON(), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrNoDatabase});
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  EXPECT_NE(KDEXACTON(), 0);
  // The flag lives in the work area, not in the task's settings, which is why a table must be open
  // first.
  EXPECT_EQ(engine::current_work_area()->exact, 1);
  EXPECT_NE(KDEXACTOFF(), 0);
  EXPECT_EQ(engine::current_work_area()->exact, 0);
}

TEST_F(LibraryTest, KillAndDeallocateDeleteTheDrawingObjectsOnce) {
  EXPECT_NE(KDKILL(), 0);
  // The second call finds nothing left to delete and says so with 0, yet KDDEALLOCATE still
  // succeeds afterwards.
  EXPECT_EQ(KDKILL(), 0);
  EXPECT_EQ(KDDEALLOCATE(), -1);
  EXPECT_FALSE(engine::engine().drawing_objects_exist);
}

TEST_F(LibraryTest, TheLoadingTaskMayNotLeaveBeforeTheOthers) {
  const HTASK other = kernel::new_task_handle();
  {
    // Leaving this scope only changes the current task; the other task's record stays and blocks
    // the loading task below.
    kernel::TaskScope as_other(other);
    KDINIT();
    KDSETERRORMETHOD(1);
  }
  EXPECT_EQ(KDDEALLOCATE(), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrTaskClosure});
  EXPECT_TRUE(engine::engine().drawing_objects_exist) << "nothing changed";
  {
    kernel::TaskScope as_other(other);
    // The other task must leave under its own handle. Only then does the same call by the loading
    // task succeed.
    EXPECT_EQ(KDDEALLOCATE(), -1);
  }
  EXPECT_EQ(KDDEALLOCATE(), -1);
}

TEST_F(LibraryTest, DeallocateResetsTheTasksSettings) {
  const HTASK other = kernel::new_task_handle();
  kernel::TaskScope as_other(other);
  KDINIT();
  KDSETSTRING(1);
  KDSETANSI(0);
  EXPECT_EQ(KDDEALLOCATE(), -1);
  // This search must come before the next settings lookup, which would enter the task again.
  for (int i = 0; i < engine::kTaskCount; ++i) {
    EXPECT_NE(engine::task_settings_table()[i].task, other);
  }
  EXPECT_EQ(current_task_settings().ansi, 1) << "the next call makes a fresh record";
}

TEST_F(LibraryTest, DeallocateInTheDesignEnvironmentRebuildsSmallerTables) {
  // The flag has to be set before KDDEALLOCATE, since it makes that call leave the engine waiting
  // for a new initialisation.
  engine::engine().design_environment = true;
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  EXPECT_EQ(KDDEALLOCATE(), -1);
  EXPECT_TRUE(engine::engine().needs_initialisation);
  // The first export after the deallocation rebuilds the tables. Error method and string mode are
  // set again because the task's settings were reset.
  KDSETERRORMETHOD(1);
  KDSETSTRING(1);
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  // The rebuilt engine has 12 work areas instead of the usual 16.
  EXPECT_EQ(engine::engine().work_areas.count(), 12);
  EXPECT_EQ(KDNUMRECS(), 3);
}

// A host that registers its own string service gets string results built by it.
intptr_t g_host_calls = 0;
std::string g_host_bytes;
// Stands in for the host: it answers the version question with 0x0300, each string request with
// the fixed handle 0x5150 and other codes with 0.
intptr_t test_host(uint16_t code, intptr_t first, intptr_t second) {
  if (code == vbrun::kVersion) return 0x0300;
  if (code == vbrun::kMakeString) {
    ++g_host_calls;
    // The bytes are copied by the length given, without relying on a terminator.
    g_host_bytes.assign(reinterpret_cast<const char*>(first), static_cast<size_t>(second));
    return 0x5150;
  }
  return 0;
}

TEST_F(LibraryTest, StringModeZeroUsesTheHostsStrings) {
  KDSETSTRING(0);
  EXPECT_EQ(text(KDGETVERSION()), KORDIN_VERSION " ") << "without a host: the C string";
  VBREGISTERHOST(test_host);
  EXPECT_EQ(KDGETVERSION(), 0x5150u);
  EXPECT_EQ(g_host_bytes, KORDIN_VERSION " ");
  KDSETSTRING(1);
  EXPECT_EQ(text(KDGETVERSION()), KORDIN_VERSION " ");
  // One call in total shows that string mode 1 bypasses a host that is still registered.
  EXPECT_EQ(g_host_calls, 1);
  // The registration is global and would otherwise reach later tests.
  VBREGISTERHOST(nullptr);
}

// Two threads are two tasks: one call at a time, each with its own settings.
TEST_F(LibraryTest, ThreadsAreTasksWithTheirOwnSettings) {
  // A value that no call here sets, so a thread that never stored its mode would show.
  int16_t seen = -5;
  std::thread other([&] {
    KDSETSTRING(1);
    KDSETDATE(4);
    seen = current_task_settings().string_mode;
  });
  other.join();
  EXPECT_EQ(seen, 1);
  // Had the settings been shared, the other thread's format 4 would give DD.MM.YY here.
  EXPECT_STREQ(current_task_settings().date_format, "MM/DD/YY");
}

}  // namespace
}  // namespace kordin::testing
