// LoadLibrary, GetProcAddress and FreeLibrary over the modules registered by the platform.
#include "platform/kernel/modules.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/kernel/charset.h"

namespace kordin::kernel {
namespace {

// Keeps a process-wide list of modules and turns a position in it into a handle and back.
// Registering adds an entry under its upper-cased base name; loading finds it by that same form
// and counts a use, and the handle then leads to the exports. Entries are never removed or
// reordered, so a handle keeps naming the same module. One mutex guards the list throughout each
// lookup.
constexpr HINSTANCE kFirstModule = 0x100;  // module handles are 32 and up; below is an error
constexpr HINSTANCE kFileNotFound = 2;

struct Module {
  std::string name;
  std::vector<ModuleExport> exports;
  int uses = 0;
};

struct Registry {
  std::mutex lock;
  std::vector<Module> modules;
};

// Never destroyed, so calls made while static objects are torn down still find it.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

std::string upper(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(ansi_upper(static_cast<unsigned char>(c)));
  return out;
}

// "C:\WINDOWS\KDPDF.DRV" and "kdpdf" both name the module KDPDF.
std::string base_name(const std::string& file_name) {
  std::string name = file_name;
  const size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // The first dot cuts, so "A.B.DRV" gives "A"; the folder must be gone by now, or a dot in it
  // would cut there.
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  return upper(name);
}

// The caller must already hold r.lock, which is not recursive.
int find(const Registry& r, const std::string& file_name) {
  const std::string name = base_name(file_name);
  for (size_t i = 0; i < r.modules.size(); ++i)
    if (r.modules[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

void register_module(const std::string& name, std::vector<ModuleExport> exports) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const int at = find(r, name);
  if (at >= 0) {
    // Replacing in place keeps the index, and so handles already given out, and the use count.
    r.modules[at].exports = std::move(exports);
    return;
  }
  r.modules.push_back(Module{base_name(name), std::move(exports), 0});
}

bool module_exists(const std::string& file_name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return find(r, file_name) >= 0;
}

}  // namespace kordin::kernel

using namespace kordin::kernel;

HINSTANCE LoadLibrary(LPCSTR file_name) {
  if (!file_name) return kFileNotFound;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const int at = find(r, file_name);
  if (at < 0) return kFileNotFound;
  ++r.modules[at].uses;
  // The module at index 2 gets 0x102.
  return static_cast<HINSTANCE>(kFirstModule + at);
}

void FreeLibrary(HINSTANCE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const int at = module - kFirstModule;
  // The range test precedes the indexing: a failed load's 2 would give -254.
  if (module >= kFirstModule && at < static_cast<int>(r.modules.size()) && r.modules[at].uses > 0)
    --r.modules[at].uses;
}

FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const int at = module - kFirstModule;
  if (module < kFirstModule || at >= static_cast<int>(r.modules.size()) || !name) return nullptr;
  // A pointer value that fits in 16 bits is an ordinal and must not be read as a string; 0 was
  // refused above.
  const bool by_ordinal = reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
  const int ordinal = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  for (const ModuleExport& e : r.modules[at].exports)
    if (by_ordinal ? e.ordinal == ordinal : upper(e.name) == upper(name)) return e.address;
  return nullptr;
}
