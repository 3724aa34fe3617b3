#include "dialogs/file_dialogs.h"

#include <cstring>
#include <string>

#include "dialogs/draw3d.h"
#include "dialogs/engine_services.h"
#include "platform/kernel/charset.h"

namespace kordin::dialogs {
namespace {

constexpr int kNameLength = 80;
constexpr int kErrPathInvalid = 605;

// One dialog at a time.
struct FileDialogState {
  char spec[128] = "";
  std::string extension;
  UINT attributes = 0;
  OFSTRUCT* info = nullptr;
  OFSTRUCT own_info{};  // when the caller passes no structure for the chosen file's details
  std::string name;
  int16_t exists = 0;
};
FileDialogState g_state;

struct Templates {
  int language;
  const char *open, *save;
};
// The first row is also the fallback for unlisted languages, so English must stay first.
constexpr Templates kTemplates[] = {{0, "FILEOPEN", "FILESAVE"},     {3, "FRFILEOPEN", "FRFILESAVE"},
                                    {4, "GFILEOPEN", "GFILESAVE"},   {5, "IFILEOPEN", "IFILESAVE"},
                                    {6, "DFILEOPEN", "DFILESAVE"},   {7, "SPFILEOPEN", "SPFILESAVE"}};
const Templates& templates(int language) {
  for (const Templates& t : kTemplates)
    if (t.language == language) return t;
  return kTemplates[0];
}

// Strips blanks at both ends but keeps those inside the name; a box holding only blanks gives an
// empty string.
std::string item_text(HWND dialog, int id) {
  char text[kNameLength + 1] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  std::string s = text;
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void select_all(HWND dialog, int id) {
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
  SetFocus(GetDlgItem(dialog, id));
}

// Lists the files matching the wildcard pattern and shows the pattern in the name box.
void show_files(HWND dialog) {
  char spec[128];
  // DlgDirList writes to the buffer it is given, so it gets a copy and g_state.spec stays intact
  // for the name box.
  std::strcpy(spec, g_state.spec);
  DlgDirList(dialog, spec, kOpenFiles, kOpenDirectory, 0);
  SetDlgItemText(dialog, kOpenName, g_state.spec);
}

void decorate(HWND dialog, bool open) {
  DRAW3DFRAME(dialog, 1);
  if (open) {
    DRAW3DBORDER(dialog, kOpenName, 1, 2);
    DRAW3DBORDER(dialog, kOpenFiles, 1, 3);
    DRAW3DBORDER(dialog, kOpenFolders, 1, 3);
  } else {
    DRAW3DBORDER(dialog, kSaveName, 1, 2);
  }
  DRAW3DBORDER(dialog, 1, 1, 2);
  DRAW3DBORDER(dialog, 2, 1, 2);
}

void open_ok(HWND dialog) {
  std::string text = item_text(dialog, kOpenName);
  // Stored before any check, so after a successful open the caller gets the name as typed, while
  // the full path is in the OFSTRUCT.
  g_state.name = text;
  if (!has_wildcards(text)) {
    if (!text.empty() && OpenFile(text.c_str(), g_state.info, OF_EXIST) != HFILE_ERROR) {
      EndDialog(dialog, 1);
      return;
    }
    // No such file, so the text is tried as a directory: "DATA" with the pattern "*.DBF" becomes
    // "DATA\*.DBF".
    if (text.empty() || (text.back() != '\\' && text.back() != '/')) text += '\\';
    text += g_state.spec;
  }
  char path[128];
  // Directory plus pattern can exceed 127 characters; the rest is cut off, and the next line
  // supplies the terminator strncpy may leave out.
  std::strncpy(path, text.c_str(), sizeof path - 1);
  path[sizeof path - 1] = 0;
  // On success this changes the current directory and strips the directory from path: "DATA\*.TXT"
  // leaves "*.TXT", which becomes the new pattern below. On failure the old pattern stays.
  if (!DlgDirList(dialog, path, kOpenFolders, kOpenDirectory, g_state.attributes)) {
    show_error(kErrPathInvalid);
  } else {
    std::strcpy(g_state.spec, path);
    show_files(dialog);
  }
  select_all(dialog, kOpenName);
}

void save_ok(HWND dialog) {
  std::string text = item_text(dialog, kSaveName);
  g_state.name = text;
  // Parsing only expands the name to a full path; it neither opens nor creates the file, so the
  // caller's OFSTRUCT is not touched yet.
  OFSTRUCT parsed{};
  // A name with wildcards is no file a DOS program could create, though Linux would make one.
  if (text.empty() || has_wildcards(text) || OpenFile(text.c_str(), &parsed, OF_PARSE) == HFILE_ERROR) {
    MessageBeep(0);
    return;
  }
  const std::string full = parsed.szPathName;
  // Only the last path component is searched for a dot, so "DATA.OLD\REPORT" still gets the
  // extension. It is appended as it stands and must bring its own dot: "REPORT" and ".DBF" give
  // "REPORT.DBF".
  const std::string base = full.substr(full.find_last_of("\\/") + 1);
  if (base.find('.') == std::string::npos) text += g_state.extension;
  // Existence is tried first, because OF_CREATE would empty a file that is already there. OF_EXIST
  // closes the file again, so no handle is left open.
  if (OpenFile(text.c_str(), g_state.info, OF_EXIST | OF_WRITE) != HFILE_ERROR) {
    g_state.exists = 1;
  } else if (OpenFile(text.c_str(), g_state.info, OF_EXIST | OF_CREATE) != HFILE_ERROR) {
    g_state.exists = 0;
  } else {
    MessageBeep(0);
    return;
  }
  // The caller gets only the last component as its name; the directory remains in the OFSTRUCT.
  std::string chosen = g_state.info->szPathName;
  chosen = chosen.substr(chosen.find_last_of("\\/") + 1);
  std::string ansi(chosen.size(), '\0');
  // OpenFile returns the path in the OEM character set. The conversion takes a length and adds no
  // terminator, so ansi is sized beforehand.
  OemToAnsiBuff(chosen.c_str(), ansi.data(), static_cast<UINT>(chosen.size()));
  g_state.name = ansi;
  EndDialog(dialog, 1);
}

int run(HINSTANCE instance, HWND owner, const char* name, DLGPROC proc, const char* spec, const char* extension,
        OFSTRUCT* info, char* result) {
  std::strncpy(g_state.spec, spec ? spec : "*.*", kNameLength);
  g_state.spec[kNameLength] = 0;
  g_state.extension = extension ? extension : "";
  g_state.info = info != nullptr ? info : &g_state.own_info;
  g_state.name = g_state.spec;
  g_state.exists = 0;
  const int answer = DialogBox(instance, name, owner, proc);
  if (result) {
    std::strncpy(result, g_state.name.c_str(), kNameLength - 1);
    result[kNameLength - 1] = 0;
  }
  return answer == 1 ? 1 : 0;
}

}  // namespace

const char* file_open_template(int language) { return templates(language).open; }
const char* file_save_template(int language) { return templates(language).save; }

}  // namespace kordin::dialogs

using namespace kordin::dialogs;

int16_t DOFILEOPENDLG(HINSTANCE instance, HWND owner, const char* spec, const char* extension, uint16_t attributes,
                      char* name, OFSTRUCT* info) {
  // Set before run, because WM_INITDIALOG already lists the folders with these attributes and run
  // does not set them.
  g_state.attributes = attributes;
  return static_cast<int16_t>(
      run(instance, owner, file_open_template(task_language()), FILEOPENDLGPROC, spec, extension, info, name));
}

int16_t DOFILESAVEDLG(HINSTANCE instance, HWND owner, const char* spec, const char* extension, int16_t* exists,
                      char* name, OFSTRUCT* info) {
  const int answer =
      run(instance, owner, file_save_template(task_language()), FILESAVEDLGPROC, spec, extension, info, name);
  // Also 0 after a cancel, so the flag means something only when the function returns 1.
  if (exists) *exists = g_state.exists;
  return static_cast<int16_t>(answer);
}

BOOL FILEOPENDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // The shared 3D handling sees each message first; when it claims one, its answer is final and
  // the switch is skipped.
  if (BOOL answer; three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  switch (message) {
    case WM_INITDIALOG: {
      // A writable array rather than a literal, because DlgDirList modifies its argument.
      char all[] = "*.*";
      DlgDirList(dialog, all, kOpenFolders, kOpenDirectory, g_state.attributes);
      DlgDirList(dialog, g_state.spec, kOpenFiles, kOpenDirectory, 0);
      SendDlgItemMessage(dialog, kOpenName, EM_LIMITTEXT, 80, 0);
      SetDlgItemText(dialog, kOpenName, g_state.spec);
      SendDlgItemMessage(dialog, kOpenName, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
      return TRUE;
    }
    case kDrawDecoration: decorate(dialog, true); return TRUE;
    case WM_COMMAND: {
      // In the 16-bit message layout the notification code is the high word of lparam and wparam
      // is the control's id alone.
      const int code = HIWORD(lparam);
      char entry[128];
      switch (wparam) {
        case kOpenFolders:
          if (code == LBN_SELCHANGE) {
            DlgDirSelect(dialog, entry, kOpenFolders);
            // A directory entry comes back with its trailing backslash, so the pattern can be
            // joined directly: "DATA\" and "*.DBF" show "DATA\*.DBF".
            SetDlgItemText(dialog, kOpenName, (std::string(entry) + g_state.spec).c_str());
          } else if (code == LBN_DBLCLK) {
            DlgDirSelect(dialog, entry, kOpenFolders);
            if (DlgDirList(dialog, entry, kOpenFolders, kOpenDirectory, g_state.attributes)) show_files(dialog);
            else show_error(kErrPathInvalid);
            select_all(dialog, kOpenName);
          }
          return TRUE;
        case kOpenFiles:
          if (code == LBN_SELCHANGE) {
            // DlgDirSelect returns nonzero for a directory or drive, so only a file name reaches
            // the name box.
            if (!DlgDirSelect(dialog, entry, kOpenFiles)) SetDlgItemText(dialog, kOpenName, entry);
          } else if (code == LBN_DBLCLK) {
            // open_ok reads the name box, which the selection change before the double click has
            // filled.
            open_ok(dialog);
          }
          return TRUE;
        case kOpenName:
          // Keeps OK disabled while the box is empty or holds only blanks.
          if (code == EN_CHANGE) EnableWindow(GetDlgItem(dialog, 1), !item_text(dialog, kOpenName).empty());
          return TRUE;
        case 1: open_ok(dialog); return TRUE;
        case 2:
          g_state.name = item_text(dialog, kOpenName);
          EndDialog(dialog, 0);
          return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

BOOL FILESAVEDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (BOOL answer; three_d_dialog_message(dialog, message, wparam, answer)) return answer;
  switch (message) {
    case WM_INITDIALOG: {
      SendDlgItemMessage(dialog, kSaveName, EM_LIMITTEXT, 80, 0);
      // With list box 0 nothing is listed; the call shows the directory in its text control and
      // strips any directory from the pattern before the name box shows it.
      DlgDirList(dialog, g_state.spec, 0, kSaveDirectory, 0);
      SetDlgItemText(dialog, kSaveName, g_state.spec);
      return TRUE;
    }
    case kDrawDecoration: decorate(dialog, false); return TRUE;
    case WM_COMMAND:
      if (wparam == kSaveName && HIWORD(lparam) == EN_CHANGE) {
        EnableWindow(GetDlgItem(dialog, 1), !item_text(dialog, kSaveName).empty());
        return TRUE;
      }
      if (wparam == 1) {
        save_ok(dialog);
        return TRUE;
      }
      if (wparam == 2) {
        g_state.name = item_text(dialog, kSaveName);
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}
