// The engine's file open and save dialogs: a name edit box, the files of the current
// directory, and its folders and drives (the mounted disks), in six languages.
#pragma once

#include "kordin_win_kernel.h"

KORDIN_API int16_t DOFILEOPENDLG(HINSTANCE instance, HWND owner, const char* spec, const char* extension,
                                 uint16_t attributes, char* name, OFSTRUCT* info);
KORDIN_API int16_t DOFILESAVEDLG(HINSTANCE instance, HWND owner, const char* spec, const char* extension,
                                 int16_t* exists, char* name, OFSTRUCT* info);
KORDIN_API BOOL FILEOPENDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL FILESAVEDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

namespace kordin::dialogs {

constexpr int kOpenDirectory = 183;
constexpr int kOpenName = 184;
constexpr int kOpenFiles = 185;
constexpr int kOpenFolders = 186;
constexpr int kSaveName = 187;
constexpr int kSaveDirectory = 188;

// The templates of a language index (0, 3..7; others English).
const char* file_open_template(int language);
const char* file_save_template(int language);

}  // namespace kordin::dialogs
