// The utility dialogs: file statistics and a host's about box (the filter dialog has its own
// file).
#pragma once

#include <string>

#include "kordin_types.h"
KORDIN_API BOOL KDFILESTATSDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL KDABOUTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

constexpr int kStatsFileName = 120;
constexpr int kStatsRecords = 122;
constexpr int kStatsFields = 123;
constexpr int kStatsRecordSize = 124;
constexpr int kStatsKilobytes = 125;
constexpr int kStatsFieldList = 154;

// The templates of a language index (0, 3..7; others English).
unsigned statistics_template(int language);

// The work area the statistics dialog describes (0-based; -1: the current one), set by the
// browse window before it runs the dialog; and whether the dialog is open.
void set_statistics_area(int area);
bool statistics_busy();

// (records x record length + fields x 32 + 33) / 1024 + 1, in 32-bit arithmetic.
int32_t estimated_kilobytes(int32_t records, int record_length, int fields);

}  // namespace kordin::dialogs
