// Directory listings for list boxes (LB_DIR, DlgDirList).
#pragma once

#include <string>
#include <vector>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"

namespace kordin::controls {

// The entries LB_DIR adds for a wildcard (with or without a folder) and DDL_ attributes: files
// by name, folders as "[name]" ("[..]" first below the top), drives as "[-/path-]".
std::vector<std::string> directory_entries(const std::string& spec, UINT attributes);

}  // namespace kordin::controls
