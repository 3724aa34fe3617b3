/*
 * Two modal dialog procedures fill, decorate and close their windows, and small helpers feed the
 * statistics one. A caller stores a work area first; on WM_INITDIALOG the statistics procedure
 * raises the busy flag, has that area described and writes the result into its controls. The area
 * and the flag are shared by the whole process, so they describe one statistics dialog at a time.
 * Both procedures draw their frames on the decoration message and pass whatever they do not handle
 * to the shared 3D handler.
 */
#include "dialogs/utility_dialogs.h"

#include <cctype>
#include <cstdio>

#include "dialogs/draw3d.h"
#include "dialogs/engine_services.h"

namespace kordin::dialogs {
namespace {

int g_statistics_area = -1;
bool g_statistics_busy = false;

struct Numbers {
  int language;
  unsigned statistics;
};
constexpr Numbers kNumbers[] = {{0, 126}, {3, 402}, {4, 442}, {5, 462}, {6, 472}, {7, 422}};
// An unlisted language gets the first row: 4 gives template 442, while 1 gives 126.
const Numbers& numbers(int language) {
  for (const Numbers& n : kNumbers)
    if (n.language == language) return n;
  return kNumbers[0];
}

// When the area cannot be described the controls keep what the template gave them, and the dialog
// still opens.
void fill_statistics(HWND dialog) {
  TableSummary t;
  if (!describe_table(g_statistics_area, t)) return;
  char text[32];
  SetDlgItemText(dialog, kStatsFileName, t.file_name.c_str());
  std::snprintf(text, sizeof text, "%li", static_cast<long>(t.records));
  SetDlgItemText(dialog, kStatsRecords, text);
  std::snprintf(text, sizeof text, "%d", static_cast<int>(t.fields.size()));
  SetDlgItemText(dialog, kStatsFields, text);
  std::snprintf(text, sizeof text, "%d", t.record_length);
  SetDlgItemText(dialog, kStatsRecordSize, text);
  std::snprintf(text, sizeof text, "%li",
                static_cast<long>(estimated_kilobytes(t.records, t.record_length, static_cast<int>(t.fields.size()))));
  SetDlgItemText(dialog, kStatsKilobytes, text);
  // Each line below holds three tabs, one per stop; list boxes measure stops in dialog units, not
  // pixels.
  int stops[] = {52, 66, 88};
  SendDlgItemMessage(dialog, kStatsFieldList, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
  for (const FieldSummary& f : t.fields) {
    // An all-blank name makes find_last_not_of return npos; npos + 1 wraps to 0, leaving an empty
    // name.
    std::string name = f.name.substr(0, f.name.find_last_not_of(' ') + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string line = name + "\t" + f.type + "\t" + std::to_string(f.length) + "\t" + std::to_string(f.decimals);
    SendDlgItemMessage(dialog, kStatsFieldList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendDlgItemMessage(dialog, kStatsFieldList, LB_SETCURSEL, 0, 0);
}

BOOL common(HWND dialog, UINT message, WPARAM wparam) {
  BOOL answer = FALSE;
  three_d_dialog_message(dialog, message, wparam, answer);
  return answer;
}

}  // namespace

unsigned statistics_template(int language) { return numbers(language).statistics; }
void set_statistics_area(int area) { g_statistics_area = area; }
bool statistics_busy() { return g_statistics_busy; }

int32_t estimated_kilobytes(int32_t records, int record_length, int fields) {
  // 1000 records of 50 bytes with 4 fields: 50000 + 128 + 33 = 50161, divided by 1024 is 48, plus
  // 1 is 49. An empty table still counts as 1.
  return (records * record_length + fields * 32 + 33) / 1024 + 1;
}

}  // namespace kordin::dialogs

using namespace kordin::dialogs;

BOOL KDFILESTATSDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_statistics_busy = true;
      fill_statistics(dialog);
      return TRUE;
    case WM_COMMAND:
      // Only IDOK and IDCANCEL close the dialog; other commands leave it open and busy.
      if (wparam != 1 && wparam != 2) return FALSE;
      g_statistics_busy = false;
      EndDialog(dialog, 1);
      return TRUE;
    case kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      DRAW3DBORDER(dialog, 1, 1, 2);
      DRAW3DBORDER(dialog, kStatsFieldList, 1, 3);
      return TRUE;
    default: return common(dialog, message, wparam);
  }
}

BOOL KDABOUTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      RECT r;
      GetWindowRect(dialog, &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
      // Centres only a dialog smaller than the screen both ways: 400x300 on 1024x768 goes to 312,
      // 234.
      if (w < sw && h < sh) SetWindowPos(dialog, 0, (sw - w) / 2, (sh - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      return TRUE;
    }
    case WM_COMMAND:
      if (wparam == 1 || wparam == 2) EndDialog(dialog, 1);
      return TRUE;
    case kDrawDecoration:
      DRAW3DFRAME(dialog, 1);
      for (int id : {282, 283, 285}) DRAW3DBORDER(dialog, static_cast<int16_t>(id), 0, 2);
      DRAW3DBORDER(dialog, 284, 1, 2);
      DRAW3DBORDER(dialog, 1, 1, 2);
      return TRUE;
    default: return common(dialog, message, wparam);
  }
}
