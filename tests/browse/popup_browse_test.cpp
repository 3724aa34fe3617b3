// The popup browse driven as a person would: keys and clicks on a headless display, with the
// window record, the row table and the results looked at while it runs and after it ends.
#include <functional>
#include <string>
#include <vector>

#include "browse/browse_windows.h"
#include "browse/commands.h"
#include "browse_fixture.h"
#include "engine/error_numbers.h"
#include "engine/retry_prompt.h"
#include "platform/user/system.h"

namespace kordin::testing {
namespace {

using browse::WindowRecord;

class PopupBrowseTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    screen_ = &display::use_headless();
  }
  void TearDown() override {
    display::set_idle_hook(nullptr);
    BrowseTest::TearDown();
  }

  // Runs KDBROWSE; each step runs when the loop waits for input, with the window's record,
  // and may script input. When the steps are used up the window is closed.
  int32_t run(std::vector<std::function<void(WindowRecord&)>> steps, int16_t index = 0,
              int32_t start = 0, const char* title = "People") {
    size_t next = 0;
    display::set_idle_hook([&] {
      WindowRecord* record = browse::find_record(browse::slot(0).window);
      if (record == nullptr) return;
      if (next < steps.size()) {
        steps[next++](*record);
      } else {
        PostMessage(record->window, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
    });
    int32_t result = 99;
    KDBROWSE(0, 1, index, 0, 1, 1, start, title, &result);
    display::set_idle_hook(nullptr);
    return result;
  }

  static std::vector<int32_t> shown(const WindowRecord& record) {
    std::vector<int32_t> records;
    for (const browse::RowEntry& row : record.rows) {
      if (row.record == 0) break;
      records.push_back(row.record);
    }
    return records;
  }

  display::HeadlessDisplay* screen_ = nullptr;
};

TEST_F(PopupBrowseTest, EnterPicksTheRecordUnderTheBar) {
  ASSERT_EQ(KDUSEDBF(people(5).c_str()), 1);
  std::vector<int32_t> first_page;
  const int32_t result = run({[&](WindowRecord& record) {
                                first_page = shown(record);
                                display::save_png(std::string(KORDIN_TEST_BINARY_DIR) + "/first.png");
                                screen_->press(VK_DOWN);
                                screen_->press(VK_DOWN);
                                screen_->press(VK_RETURN);
                              }});
  EXPECT_EQ(result, 3);
  EXPECT_EQ(first_page, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(KDRECNO(), 3);
  EXPECT_EQ(browse::slot(0).owner, 0);
}

}  // namespace
}  // namespace kordin::testing
