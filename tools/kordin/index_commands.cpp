// kordin index, reindex, seek and check: building, rebuilding, searching and testing NTX
// indexes. Long builds draw a progress bar on the terminal from the engine's gauge-window
// notifications (only when stderr is one).
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "field_values.h"
#include "index_access.h"
#include "index_upkeep.h"
#include "session.h"
#include "table_facts.h"
#include "terminal_text.h"

namespace kordin_tool {

namespace {

constexpr int32_t kBarFromRecords = 20000;  // smaller tables build too fast to watch
constexpr int kBarWidth = 40;
constexpr char kGaugeClass[] = "KordinToolGauge";

// The carriage return redraws the bar in place, so nothing here ends the line. At 50 percent, 50 *
// 40 / 100 gives 20 marks and 20 blanks of padding. The literal has to hold at least kBarWidth
// marks, so the two change together, and percent is expected to lie within 0 to 100.
void draw_bar(int percent) {
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
               kBarWidth - filled, "", percent);
  std::fflush(stderr);
}

// WM_KEYDOWN from the engine: wParam -percent while it works, 100 when it is done.
LRESULT gauge_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_KEYDOWN) return DefWindowProc(window, message, wparam, lparam);
  // WPARAM is unsigned, so without this cast a negative value would look like a huge positive one
  // and draw a full bar at once. As signed, -35 draws 35% and 0 an empty bar.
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

int16_t open_index(const std::string& name) { return open_index_file(name); }

// What the check found, for people.
std::string check_verdict(const KordinIndexCheck& check) {
  const std::string record = " (record " + std::to_string(check.record) + ")";
  switch (check.fault) {
    case KORDIN_INDEX_SOUND:
      return "consistent (" + std::to_string(check.keys) + " keys)";
    case KORDIN_INDEX_RECORD_OUT_OF_RANGE:
      return check.record ? "NOT consistent: a key points past the end of the table" + record
                          : "NOT consistent: keys of an empty table";
    case KORDIN_INDEX_RECORD_TWICE:
      return "NOT consistent: a record is indexed twice" + record;
    case KORDIN_INDEX_KEY_DIFFERS:
      return "NOT consistent: a key is not the one its record gives" + record;
    case KORDIN_INDEX_OUT_OF_ORDER:
      return "NOT consistent: keys out of order" + record;
    case KORDIN_INDEX_RECORD_MISSING:
      return "NOT consistent: a record has no key" + record;
    case KORDIN_INDEX_OUTSIDE_CONDITION:
      return "NOT consistent: a record that fails the condition is indexed" + record;
    case KORDIN_INDEX_DUPLICATE_KEY:
      return "NOT consistent: a key of the unique index stands twice" + record;
    default:
      return "not checked: the table or the index could not be read";
  }
}

// A key expression of another type than character: how to write it so that it builds (the
// field's own width when the key is a numeric field).
void suggest_character_key(const std::string& key) {
  std::string upper = key;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Field& field : current_fields()) {
    if (field.name != upper) continue;
    if (field.type == 'N' || field.type == 'F') {
      std::fprintf(stderr, "kordin: index keys are built as text: write STR(%s,%d%s)\n", key.c_str(),
                   field.length, field.decimals ? ("," + std::to_string(field.decimals)).c_str() : "");
      return;
    }
    if (field.type == 'D') {
      std::fprintf(stderr, "kordin: index keys are built as text: write DTOS(%s)\n", key.c_str());
      return;
    }
  }
  std::fprintf(stderr,
               "kordin: index keys are built as text: write STR(number, width, decimals) for a number, "
               "DTOS(date) for a date\n");
}

int finish(bool ok) {
  KDCLOSE();
  // Asked after the close, so an error from closing counts too, and asked first in the condition,
  // so the engine's message appears even when ok is already false.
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
  char error[96] = {};
  if (!number && KDERRSTRING(error)) {
    std::fprintf(stderr, "kordin: %s\n", error);
    note_failure(exit_code_of_error(std::atoi(error)));
    name_expression_fault(std::atoi(error));
    if (std::atoi(error) == 1400) suggest_character_key(invocation.at(2));
  }
  return finish(number != 0);
}

int run_reindex(const Invocation& invocation) {
  if (!open_table(invocation.at(0), true)) return 1;
  for (size_t i = 1; i < invocation.count(); ++i) {
    const int16_t number = open_index(invocation.at(i));
    if (!number) return finish(false);
    warn_if_unique(number, invocation.at(i));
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
  const int16_t number = open_index(invocation.at(1));
  if (!number) return finish(false);
  std::string key, why;
  if (!typed_seek_key(index_info(number), invocation.at(2), facts.page, key, why)) {
    if (!why.empty()) complain(kBadData, why);
    return finish(false);
  }
  const bool landed = KDSEEKSOFT(key.c_str()) != 0;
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
  const int16_t number = open_index(invocation.at(1));
  if (!number) return finish(false);
  KDSETMETERS(0);
  KordinIndexCheck check{};
  const bool consistent = kordin_check_index(number, &check) != 0;
  if (check.fault == KORDIN_INDEX_NOT_CHECKED) print_engine_error();
  std::printf("%s: %s\n", invocation.at(1).c_str(), check_verdict(check).c_str());
  if (!consistent && check.fault != KORDIN_INDEX_NOT_CHECKED) {
    std::printf("rebuild it with: kordin reindex %s %s\n", invocation.at(0).c_str(), invocation.at(1).c_str());
  }
  return finish(consistent);
}

}  // namespace kordin_tool
