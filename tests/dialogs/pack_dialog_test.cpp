// The pack progress dialog: its templates in six languages, and the job it runs on its first
// paint with the name, percentage and bar following the job's reports.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/draw3d.h"
#include "dialogs/pack_dialog.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/resources.h"
#include "platform/user/windows.h"

namespace {

using namespace kordin;

// Checks the pack dialog's templates by language, then runs the dialog with a job that looks at it
// from inside. The job gets its Seen through the context pointer and the dialog's window through
// the sink, and notes the texts before and after each report for the test to compare. A second job
// shows that a failure result comes through too.
TEST(PackDialog, TemplatesInEveryLanguage) {
  struct Case {
    int language;
    UINT number;
    const char* caption;
  };
  // Language 9 has no template of its own here and is expected to get 158, the same as language 0.
  for (const Case& c : {Case{0, 158, "Pack File"}, Case{3, 405, "Compression de fichier"},
                        Case{4, 445, "Datei verdichten"}, Case{5, 465, "Eliminazione Record Cancellati"},
                        Case{6, 475, "Opkuisen van Bestand"}, Case{7, 425, "Compactación de archivo"},
                        Case{9, 158, "Pack File"}}) {
    EXPECT_EQ(dialogs::pack_dialog_template(c.language), c.number) << c.language;
    const rc::DialogTemplate* t = user::find_dialog(c.number);
    ASSERT_NE(t, nullptr) << c.number;
    EXPECT_EQ(t->caption, c.caption);
    std::vector<int> ids;
    for (const rc::DialogControl& control : t->controls) ids.push_back(control.id);
    EXPECT_EQ(ids, (std::vector<int>{160, 161, 101})) << c.number;
  }
}

struct Seen {
  std::string name_at_start, name_after_phase, percent_text;
};

int job(void* context, dialogs::ProgressReport report, void* sink) {
  auto& seen = *static_cast<Seen*>(context);
  // The sink is the dialog's window handle in pointer form.
  const auto dialog = static_cast<HWND>(reinterpret_cast<uintptr_t>(sink));
  char text[64];
  GetDlgItemText(dialog, dialogs::kProgressName, text, sizeof text);
  seen.name_at_start = text;
  report(sink, 40);
  GetDlgItemText(dialog, dialogs::kProgressPercent, text, sizeof text);
  seen.percent_text = text;
  // A new phase changes the name while the job goes on, so the name is read again right after it:
  // CUST.DBF at the start, CUST.DBT now.
  dialogs::begin_progress_phase(sink, "C:\\DATA\\CUST.DBT");
  GetDlgItemText(dialog, dialogs::kProgressName, text, sizeof text);
  seen.name_after_phase = text;
  return 0;
}

TEST(PackDialog, RunsTheJobOnItsFirstPaintEvenWithNobodyThere) {
  display::use_headless();
  display::set_idle_hook(nullptr);
  dialogs::create_drawing_objects();
  Seen seen;
  dialogs::ProgressJob pack;
  pack.run = job;
  pack.context = &seen;
  // Differs from both results the jobs return, 0 and -2, so a dialog that gave back not_run could
  // not pass for one that ran its job.
  pack.not_run = 99;
  EXPECT_EQ(dialogs::run_pack_dialog(0, 4, "C:\\DATA\\CUST.DBF", pack), 0);
  EXPECT_EQ(seen.name_at_start, "C:\\DATA\\CUST.DBF");
  EXPECT_EQ(seen.percent_text, "40%");
  EXPECT_EQ(seen.name_after_phase, "C:\\DATA\\CUST.DBT");
  // The context still points at seen, but this job ignores it and only returns its result.
  pack.run = [](void*, dialogs::ProgressReport, void*) { return -2; };
  EXPECT_EQ(dialogs::run_pack_dialog(0, 0, "X.DBF", pack), -2);
}

}  // namespace
