// kordin index, reindex, seek and check: building, rebuilding, searching and testing NTX
// indexes. Long builds draw a progress bar on the terminal from the engine's gauge-window
// notifications (only when stderr is one).
#include <cstdint>
#include <cstdio>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "field_values.h"
#include "session.h"
#include "table_facts.h"
#include "terminal_text.h"

namespace kordin_tool {

namespace {

constexpr int32_t kBarFromRecords = 20000;  // smaller tables build too fast to watch
constexpr int kBarWidth = 40;
constexpr char kGaugeClass[] = "KordinToolGauge";
constexpr int32_t kMaxTestedRecords = 524032;  // the index test's record bitmap stays under 64 KB

void draw_bar(int percent) {
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
               kBarWidth - filled, "", percent);
  std::fflush(stderr);
}

// WM_KEYDOWN from the engine: wParam -percent while it works, 100 when it is done.
LRESULT gauge_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_KEYDOWN) return DefWindowProc(window, message, wparam, lparam);
  const auto value = static_cast<intptr_t>(wparam);
  if (value <= 0) {
    draw_bar(static_cast<int>(-value));
  } else {
    draw_bar(100);
    std::fprintf(stderr, "\n");
  }
  return 0;
}

// A window that hears the build's progress, for as long as it lives, when stderr is a terminal
// (a bar redrawn with carriage returns is noise in a log or a pipe).
class TerminalGauge {
 public:
  TerminalGauge() {
    KDSETMETERS(0);
    if (!IsStreamTerminal(2) || KDNUMRECS() < kBarFromRecords) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = gauge_procedure;
    wc.lpszClassName = kGaugeClass;
    RegisterClass(&wc);
    window_ = CreateWindow(kGaugeClass, "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
    if (window_) KDSETGAUGE(window_);
  }
  ~TerminalGauge() {
    if (!window_) return;
    KDSETGAUGE(0);
    DestroyWindow(window_);
  }
  TerminalGauge(const TerminalGauge&) = delete;
  TerminalGauge& operator=(const TerminalGauge&) = delete;

 private:
  HWND window_ = 0;
};

int16_t open_index(const std::string& name) {
  const int16_t number = KDUSENTX(name.c_str());
  if (!number && !print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", name.c_str());
  return number;
}

// Numeric keys are used as other programs write them.
void allow_numeric_keys() { KDSETNUMNTX(-1); }

int finish(bool ok) {
  KDCLOSE();
  return print_engine_error() || !ok ? 1 : 0;
}

}  // namespace

int run_index(const Invocation& invocation) {
  const bool conditional = invocation.has("for");
  TableFacts facts;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), true, facts)) return 1;
  int16_t number;
  {
    TerminalGauge gauge;
    const char* file = invocation.at(1).c_str();
    // Texts in the key or the condition are compared with the table's bytes.
    const std::string key = encode(invocation.at(2), facts.page);
    const std::string condition = encode(invocation.value("for"), facts.page);
    number = conditional ? KDCREATESUBNTX(file, key.c_str(), condition.c_str()) : KDCREATENTX(file, key.c_str());
  }
  if (number) std::printf("%s: %d keys\n", invocation.at(1).c_str(), KDNUMRECSSUB());
  return finish(number != 0);
}

int run_reindex(const Invocation& invocation) {
  if (!open_table(invocation.at(0), true)) return 1;
  allow_numeric_keys();
  for (size_t i = 1; i < invocation.count(); ++i) {
    if (!open_index(invocation.at(i))) return finish(false);
  }
  bool rebuilt;
  {
    TerminalGauge gauge;
    rebuilt = KDREINDEX() != 0;
  }
  if (rebuilt) std::printf("rebuilt %zu index(es)\n", invocation.count() - 1);
  return finish(rebuilt);
}

int run_seek(const Invocation& invocation) {
  TableFacts facts;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), false, facts)) return 1;
  allow_numeric_keys();
  if (!open_index(invocation.at(1))) return finish(false);
  const bool landed = KDSEEKSOFT(encode(invocation.at(2), facts.page).c_str()) != 0;
  const bool found = KDFOUND() != 0;
  if (!landed) {
    std::printf("not found: past the last key\n");
    return finish(false);
  }
  std::string record(static_cast<size_t>(KDRECSIZE()), ' ');
  KDRECORD(record.data());
  std::string values;
  for (const TableField& field : facts.fields) {
    if (field.system()) continue;
    values += (values.empty() ? "" : " ") + escape_controls(field_value(facts, field, record).text);
  }
  std::printf("%s record %d: %s\n", found ? "found" : "not found, next is", KDRECNO(), values.c_str());
  return finish(found);
}

int run_check(const Invocation& invocation) {
  if (!open_table(invocation.at(0), false)) return 1;
  allow_numeric_keys();
  const int16_t number = open_index(invocation.at(1));
  if (!number) return finish(false);
  KDSETMETERS(0);
  if (KDNUMRECS() > kMaxTestedRecords) {
    std::fprintf(stderr, "kordin: the index test covers tables of up to %d records\n", kMaxTestedRecords);
    return finish(false);
  }
  const bool consistent = KDTESTNTX(number) != 0;
  const char* verdict = consistent        ? "consistent"
                        : KDISSUBNTX(number) ? "not consistent: a conditional index lacks the records outside its condition"
                                             : "NOT consistent with its table (rebuild it with reindex)";
  std::printf("%s: %s\n", invocation.at(1).c_str(), verdict);
  return finish(consistent);
}

}  // namespace kordin_tool
