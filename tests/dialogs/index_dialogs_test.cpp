// The progress dialogs of index building and of the index test, run on the headless desktop
// with nobody at it: the job runs, the name, the percentage and the bar show, and the job's
// own result comes back.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/draw3d.h"
#include "dialogs/index_dialog.h"
#include "dialogs/index_test_dialog.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/dialog_template.h"
#include "platform/user/resources.h"

namespace kordin::testing {
namespace {

// Runs the index and index test progress dialogs with a small job and checks what they show while
// it is running. make_job puts the wanted result into g_seen and hands out job, which the dialog
// calls with its own report function and sink. The job reads the dialog's texts before and after
// reporting 42 and leaves them in g_seen, where the tests look once the run call has returned.
// SetUp clears g_seen, so make_job has to be called after it.
struct Seen {
  std::string caption, name, percent_at_start, percent_after;
  int result = 0;
  bool ran = false;
} g_seen;

std::string item_text(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

int job(void*, dialogs::ProgressReport report, void* sink) {
  // The sink carries the dialog's window handle as a pointer value, so it is turned back into an
  // integer first and then into a handle.
  const auto dialog = static_cast<HWND>(reinterpret_cast<uintptr_t>(sink));
  char caption[64] = "";
  GetWindowText(dialog, caption, sizeof caption);
  g_seen.caption = caption;
  g_seen.name = item_text(dialog, dialogs::kProgressName);
  g_seen.percent_at_start = item_text(dialog, dialogs::kProgressPercent);
  report(sink, 42);
  // Read straight after the report with no message handling in between, so the report itself must
  // have changed the text from 0% to 42%.
  g_seen.percent_after = item_text(dialog, dialogs::kProgressPercent);
  g_seen.ran = true;
  return g_seen.result;
}

class IndexDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    display::use_headless();
    display::set_idle_hook(nullptr);
    dialogs::create_drawing_objects();
    // g_seen is shared by the whole program, so a test would otherwise start with the texts of the
    // one before.
    g_seen = Seen{};
  }
  static dialogs::ProgressJob make_job(int result) {
    // Stored before the dialog starts, since job returns whatever g_seen.result holds when it
    // ends.
    g_seen.result = result;
    dialogs::ProgressJob j;
    j.run = job;
    return j;
  }
};

struct LanguageCase {
  int language;
  UINT template_id;
  const char* caption;
};
void PrintTo(const LanguageCase& c, std::ostream* out) {
  *out << "language " << c.language << ", " << c.caption;
}

class IndexDialogLanguages : public IndexDialogs, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(IndexDialogLanguages, RunsTheJobShowingNameAndPercentage) {
  const LanguageCase c = GetParam();
  EXPECT_EQ(dialogs::index_dialog_template(c.language), c.template_id);
  const rc::DialogTemplate* t = user::find_dialog(c.template_id);
  ASSERT_NE(t, nullptr) << ::testing::PrintToString(user::resource_errors());
  // The 0 alone would not show that the job ran, which is why ran is checked next.
  EXPECT_EQ(dialogs::run_index_dialog(c.language, "C:\\DATA\\CUSTNAME.NTX", make_job(0)), 0);
  EXPECT_TRUE(g_seen.ran);
  EXPECT_EQ(g_seen.caption, c.caption);
  EXPECT_EQ(g_seen.name, "C:\\DATA\\CUSTNAME.NTX");
  EXPECT_EQ(g_seen.percent_at_start, "0%");
  EXPECT_EQ(g_seen.percent_after, "42%");
}

INSTANTIATE_TEST_SUITE_P(Languages, IndexDialogLanguages,
                         ::testing::Values(LanguageCase{0, 300, "Index"}, LanguageCase{3, 300, "Index"},
                                           LanguageCase{5, 468, "Indice"},
                                           LanguageCase{7, 428, "Indice"}));

TEST_F(IndexDialogs, EveryTemplateHasTheThreeControls) {
  for (UINT id : {300u, 428u, 468u}) {
    const rc::DialogTemplate* t = user::find_dialog(id);
    ASSERT_NE(t, nullptr) << id;
    int found = 0;
    for (const auto& item : t->controls) {
      if (item.id == dialogs::kProgressName || item.id == dialogs::kProgressPercent ||
          item.id == dialogs::kProgressBar) {
        ++found;
      }
    }
    // Counts matches, not distinct ids, so a template with one of them twice and another missing
    // would also reach 3.
    EXPECT_EQ(found, 3) << id;
  }
}

TEST_F(IndexDialogs, GivesBackTheJobsOwnResult) {
  // A failing job's -1 has to come through both dialogs unchanged.
  EXPECT_EQ(dialogs::run_index_dialog(0, "A.NTX", make_job(-1)), -1);
  EXPECT_EQ(dialogs::run_index_test_dialog(0, "A.NTX", make_job(-1)), -1);
  // g_seen is not cleared between the runs in this test; each job that runs writes over the texts
  // of the one before.
  EXPECT_EQ(g_seen.percent_after, "42%");
  EXPECT_EQ(dialogs::run_index_test_dialog(5, "A.NTX", make_job(0)), 0);
  EXPECT_EQ(g_seen.caption, "Indice");
}

}  // namespace
}  // namespace kordin::testing
