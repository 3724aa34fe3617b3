// Directory listings: LB_DIR's entries, DlgDirList and DlgDirSelect.
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/dos_services.h"
#include "platform/controls/list_box_dir.h"
#include "platform/user/control_support.h"

namespace kordin::controls {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Splits "folder\pattern" at its last separator (or drive colon).
void split_spec(const std::string& spec, std::string& folder, std::string& pattern) {
  // The separator stays with the folder: "docs\*.txt" gives "docs\" and "*.txt", and "C:a.txt"
  // gives "C:" and "a.txt". Without a separator the folder is empty.
  const size_t cut = spec.find_last_of("\\/:");
  folder = cut == std::string::npos ? std::string() : spec.substr(0, cut + 1);
  pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
}

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

// Entries come in a fixed order: files, then folders in brackets, then drives as "[-root-]".
// DlgDirSelect tells them apart by these brackets, so both must change together.
std::vector<std::string> directory_entries(const std::string& spec, UINT attributes) {
  std::string folder, pattern;
  split_spec(spec, folder, pattern);
  if (pattern.empty()) pattern = "*.*";
  std::vector<std::string> entries;
  // Asking for hidden or for system files leads to the same attribute.
  const int hidden = (attributes & (DDL_HIDDEN | DDL_SYSTEM)) ? kernel::kAttrHidden : 0;
  if (!(attributes & DDL_EXCLUSIVE)) {
    for (const kernel::FoundFile& f : kernel::find_all(folder + pattern, hidden)) entries.push_back(f.name);
  }
  if (attributes & DDL_DIRECTORY) {
    // The parent entry is left out at the root, and when the folder cannot be resolved.
    const std::string where = kernel::resolve_dos_path(folder.empty() ? "." : folder);
    if (!where.empty() && where != "/") entries.push_back("[..]");
    // Every folder is listed, whatever the wildcard: it is the way to the files it matches.
    for (const kernel::FoundFile& f : kernel::find_all(folder + "*", hidden | kernel::kAttrDirectory))
      if (f.attributes & kernel::kAttrDirectory) entries.push_back("[" + f.name + "]");
  }
  if (attributes & DDL_DRIVES)
    for (const std::string& root : kernel::drive_roots()) entries.push_back("[-" + root + "-]");
  return entries;
}

}  // namespace kordin::controls

using namespace kordin;

int DlgDirList(HWND dialog, LPSTR path_spec, int list_id, int static_id, UINT attributes) {
  std::string spec = path_spec ? path_spec : "";
  while (!spec.empty() && spec.back() == ' ') spec.pop_back();
  std::string folder, pattern;
  // A bare folder name lists everything in it.
  kernel::FoundFile found;
  // The cheap tests come first, and the disk is asked only for a name that might be a folder.
  // "docs" is then entered as a folder, where split_spec would have taken it for a file pattern.
  if (!spec.empty() && !controls::has_wildcards(spec) &&
      (spec == "." || spec == ".." || controls::is_separator(spec.back()) ||
       (kernel::find_first(spec, kernel::kAttrDirectory, &found) &&
        (found.attributes & kernel::kAttrDirectory)))) {
    folder = spec;
    pattern = "*.*";
  } else {
    controls::split_spec(spec, folder, pattern);
    if (pattern.empty()) pattern = "*.*";
  }
  // The directory must change before the list is filled, because LB_DIR receives the pattern
  // alone. If the change fails, the caller's text and the list stay as they were.
  if (!folder.empty() && !kernel::change_directory(folder)) return FALSE;
  if (path_spec) std::strcpy(path_spec, pattern.c_str());
  if (list_id) {
    HWND list = GetDlgItem(dialog, list_id);
    if (!list) return FALSE;
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, LB_DIR, attributes & ~static_cast<UINT>(DDL_POSTMSGS),
                reinterpret_cast<LPARAM>(pattern.c_str()));
  }
  // Shown last, so the text names the directory just entered.
  if (static_id) SetDlgItemText(dialog, static_id, kernel::current_directory().c_str());
  return TRUE;
}

BOOL DlgDirSelect(HWND dialog, LPSTR path, int list_id) {
  if (!path) return FALSE;
  // The path is emptied first, so after a failure the caller reads an empty string.
  path[0] = 0;
  HWND list = GetDlgItem(dialog, list_id);
  const LRESULT at = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (at < 0) return FALSE;
  char text[512];
  if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text)) < 0) return FALSE;
  std::string entry = text, result;
  bool is_folder = false;
  // Drives are tested before folders because they also start and end with brackets. "[-/mnt-]" has
  // 8 characters, the middle 4 are "/mnt", and the result is "/mnt/".
  if (entry.size() > 4 && entry.rfind("[-", 0) == 0 && entry.compare(entry.size() - 2, 2, "-]") == 0) {
    result = entry.substr(2, entry.size() - 4);  // a drive: its mount point
    is_folder = true;
  } else if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
    result = entry.substr(1, entry.size() - 2);
    is_folder = true;
  } else {
    result = entry;
  }
  // A folder or drive ends in a separator, so the caller can append a file pattern directly.
  if (is_folder && !controls::is_separator(result.back())) result += '/';
  // The rest of the buffer is filled with zeros up to byte 127, so the caller must provide 128
  // bytes however short the name is.
  std::strncpy(path, result.c_str(), 127);
  path[127] = 0;
  return is_folder ? TRUE : FALSE;
}
