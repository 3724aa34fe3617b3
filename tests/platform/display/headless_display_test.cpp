// The headless display: its input script, the idle hook, desktop snapshots and the rule that
// nothing is waited for when nothing can arrive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kordin_win.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"

namespace {

using kordin::display::HeadlessDisplay;
using kordin::display::InputEvent;
using kordin::display::InputKind;

// One event as text, so a whole script compares and prints at once.
std::string describe(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::kKeyDown: return "down " + std::to_string(e.key);
    case InputKind::kKeyUp: return "up " + std::to_string(e.key);
    case InputKind::kChar: return "char " + std::to_string(e.ch);
    case InputKind::kMouseMove: return "move " + std::to_string(e.x) + "," + std::to_string(e.y);
    case InputKind::kMouseDown:
      return "press " + std::to_string(e.button) + " " + std::to_string(e.x) + "," + std::to_string(e.y);
    case InputKind::kMouseUp:
      return "release " + std::to_string(e.button) + " " + std::to_string(e.x) + "," + std::to_string(e.y);
  }
  return "?";
}

// Reads with a wait of 0, so the loop stops at the first false answer and never blocks. It uses up
// the script, which lets tests also call it just to empty the queue.
std::vector<std::string> drain(HeadlessDisplay& display) {
  std::vector<std::string> out;
  InputEvent e;
  while (display.next_input(e, 0)) out.push_back(describe(e));
  return out;
}

// Each test switches to the headless display and borrows a pointer to it. The idle hook and the
// compositor are set through free functions and outlive a test body, so TearDown removes both; the
// lambdas given to them capture locals by reference that are gone by then.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &kordin::display::use_headless();
    kordin::display::set_idle_hook(nullptr);
  }
  void TearDown() override {
    kordin::display::set_idle_hook(nullptr);
    kordin::display::set_compositor(nullptr);
  }
  HeadlessDisplay* display_ = nullptr;
};

TEST_F(Headless, DeliversTheScriptInOrder) {
  const std::string shift = std::to_string(VK_SHIFT);
  display_->type("aB!\xE9");
  display_->press(VK_RETURN);
  display_->click(10, 20);
  display_->mouse_down(5, 6, 2);
  // Typing gives 2 events for a, 4 for B, 4 for ! and 1 for byte E9; then come 2 for Return, 3 for
  // the click and 1 for the lone button press, 17 in all. The count holds only if the script was
  // empty at the start.
  EXPECT_EQ(display_->pending(), 17u);
  EXPECT_EQ(drain(*display_),
            (std::vector<std::string>{
                "down 65", "up 65",                                     // a
                "down " + shift, "down 66", "up 66", "up " + shift,     // B
                "down " + shift, "down 49", "up 49", "up " + shift,     // ! is shift+1
                "char 233",                                             // no key types é
                "down 13", "up 13",
                "move 10,20", "press 1 10,20", "release 1 10,20",
                "press 2 5,6"}));
  EXPECT_EQ(display_->pending(), 0u);
}

TEST_F(Headless, InputIsPossibleOnlyWhileScriptOrIdleHookCanProvideIt) {
  InputEvent e;
  EXPECT_FALSE(display_->input_possible());
  // Nothing can arrive, so even a long wait answers at once.
  EXPECT_FALSE(display_->next_input(e, 60 * 60 * 1000));
  display_->press(VK_ESCAPE);
  EXPECT_TRUE(display_->input_possible());
  drain(*display_);
  EXPECT_FALSE(display_->input_possible());
  // A hook that does nothing still counts: its presence alone makes input possible, because any
  // hook might script some.
  kordin::display::set_idle_hook([] {});
  EXPECT_TRUE(display_->input_possible());
  kordin::display::set_idle_hook(nullptr);
  EXPECT_FALSE(display_->input_possible());
  display_->press(VK_TAB);
  display_->clear();
  EXPECT_FALSE(display_->input_possible());
}

TEST_F(Headless, IdleHookRunsOneAtATimeAndMayReplaceItself) {
  EXPECT_FALSE(kordin::display::run_idle_hook());
  int first = 0, second = 0;
  // Starts as true so that false afterwards proves the inner call ran and was turned down.
  bool nested = true;
  kordin::display::set_idle_hook([&] {
    ++first;
    nested = kordin::display::run_idle_hook();  // not while it runs
    display_->press(VK_SPACE);                  // it may script input
    kordin::display::set_idle_hook([&] { ++second; });
  });
  EXPECT_TRUE(kordin::display::has_idle_hook());
  EXPECT_TRUE(kordin::display::run_idle_hook());
  EXPECT_FALSE(nested);
  // The one press made by the hook, as a key down and a key up.
  EXPECT_EQ(display_->pending(), 2u);
  EXPECT_TRUE(kordin::display::run_idle_hook());
  EXPECT_TRUE(kordin::display::run_idle_hook());
  // The replacement set during the first run serves the next two runs, so the first hook stays at
  // one call and the second reaches two.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(Headless, SnapshotIsAPngOfTheDesktopSize) {
  int composed = 0;
  kordin::display::set_compositor([&](cairo_surface_t* frame) {
    EXPECT_EQ(frame, kordin::display::current().frame());
    ++composed;
  });
  // The process id keeps test processes that run side by side from writing the same file.
  const std::string path = testing::TempDir() + "desktop_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(kordin::display::save_png(path));
  EXPECT_EQ(composed, 1);  // the snapshot shows the windows as they are now
  std::ifstream in(path, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  // Signature 8 bytes, chunk length 4, chunk type 4, width 4 and height 4 make 24, so the reads
  // below stay inside the string.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto big_endian = [&](size_t at) {
    uint32_t v = 0;
    // The cast stops a byte of 0x80 or more from being sign-extended and filling the upper bits.
    // Bytes 00 00 03 20 give 0x320, which is 800.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  EXPECT_EQ(big_endian(16), static_cast<uint32_t>(kordin::display::kDesktopWidth));
  EXPECT_EQ(big_endian(20), static_cast<uint32_t>(kordin::display::kDesktopHeight));
  EXPECT_FALSE(kordin::display::save_png(testing::TempDir() + "no/such/folder/desktop.png"));
}

}  // namespace
