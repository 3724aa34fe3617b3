// Modules: the built-in printer drivers, reached the way a program reaches a driver library,
// through LoadLibrary and GetProcAddress (by name or by ordinal).
#pragma once

#include <string>
#include <vector>

#include "kordin_win_kernel.h"

namespace kordin::kernel {

struct ModuleExport {
  int ordinal;
  const char* name;
  FARPROC address;
};

// Makes a module known under `name` (its base name, without folder or extension; matched
// without regard to case). Registering a name again replaces its exports.
void register_module(const std::string& name, std::vector<ModuleExport> exports);

// True when LoadLibrary would find the module a file or driver name names.
bool module_exists(const std::string& file_name);

}  // namespace kordin::kernel
