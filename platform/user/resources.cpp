/*
 * Looks up menus, dialogs, accelerators, icons and texts in two places: the library's own set,
 * parsed once on the first lookup, and sets that programs register at run time.
 * AddProgramResources parses a program's scripts and returns an instance handle; lookups that take
 * an instance use it to find that set. Menus fall back to the library's set when the program has
 * none that matches, program icons do not. LoadString sits on find_string and turns the UTF-8 text
 * into the caller's ANSI buffer. The program table is shared between threads and guarded by its
 * mutex, while the library's set relies on call_once.
 */
#include "platform/user/resources.h"

#include "platform/kernel/charset.h"
#include "platform/rc/script_set.h"
#include "resources/embedded_scripts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace kordin::user {
namespace {

// The library's own scripts, parsed on first use by whichever thread comes first.
const rc::ResourceSet& library_resources() {
  static rc::ResourceSet loaded;
  static std::once_flag once;
  // Threads arriving during the parse wait here until it is finished. Since the parse failure is
  // caught inside, the call counts as done and is not tried again.
  std::call_once(once, [] {
    try {
      loaded = rc::ResourceSet::from_files(resources::embedded_files());
    } catch (const std::exception&) {
      loaded = rc::ResourceSet{};  // out of memory: no resources rather than a crash
    }
    // A broken script is a build fault; say so once where someone will see it.
    for (const std::string& error : loaded.errors()) {
      std::fprintf(stderr, "kordin: resource script %s\n", error.c_str());
    }
  });
  return loaded;
}

// A program's own scripts and files, kept alive beside the set parsed from them.
struct ProgramResources {
  HINSTANCE instance = 0;
  std::vector<std::string> names, bytes;
  rc::ResourceSet set;
};

// Handles from here up belong to registered programs; a lower instance, 0 included, skips the
// table and its lock.
constexpr HINSTANCE kFirstProgramInstance = 0x4000;

struct ProgramTable {
  std::mutex mutex;
  // Held by pointer so that a set keeps its address when the vector grows: program_resources
  // returns a pointer into an entry that is used after the lock is released. Removing an entry
  // would leave such pointers dangling.
  std::vector<std::unique_ptr<ProgramResources>> programs;
};

ProgramTable& program_table() {
  static auto* t = new ProgramTable;  // never destroyed: windows may outlive main()
  return *t;
}

const rc::ResourceSet* program_resources(HINSTANCE instance) {
  if (instance < kFirstProgramInstance) return nullptr;
  ProgramTable& t = program_table();
  std::lock_guard lock(t.mutex);
  for (const auto& p : t.programs)
    if (p->instance == instance) return &p->set;
  return nullptr;
}

}  // namespace

// A program's menu hides a library menu of the same name. An unknown instance gives no own set, so
// it goes straight to the library.
const rc::MenuTemplate* find_menu_template(HINSTANCE instance, std::string_view name) {
  if (const rc::ResourceSet* own = program_resources(instance))
    if (const rc::MenuTemplate* t = own->find_menu(rc::resource_name(name))) return t;
  return find_menu_template(name);
}
const rc::MenuTemplate* find_menu_template(HINSTANCE instance, UINT number) {
  if (const rc::ResourceSet* own = program_resources(instance))
    if (const rc::MenuTemplate* t = own->find_menu(rc::resource_number(number))) return t;
  return find_menu_template(number);
}
const rc::IconResource* find_program_icon(HINSTANCE instance, std::string_view name) {
  const rc::ResourceSet* own = program_resources(instance);
  return own ? own->find_icon(rc::resource_name(name)) : nullptr;
}

const std::string* find_string(UINT id) { return library_resources().find_string(id); }

const rc::MenuTemplate* find_menu_template(std::string_view name) {
  return library_resources().find_menu(rc::resource_name(name));
}
const rc::MenuTemplate* find_menu_template(UINT number) {
  return library_resources().find_menu(rc::resource_number(number));
}
const rc::DialogTemplate* find_dialog(std::string_view name) {
  return library_resources().find_dialog(rc::resource_name(name));
}
const rc::DialogTemplate* find_dialog(UINT number) {
  return library_resources().find_dialog(rc::resource_number(number));
}
const rc::AcceleratorTable* find_accelerators(std::string_view name) {
  return library_resources().find_accelerators(rc::resource_name(name));
}
const rc::AcceleratorTable* find_accelerators(UINT number) {
  return library_resources().find_accelerators(rc::resource_number(number));
}
const rc::IconResource* find_icon(std::string_view name) {
  return library_resources().find_icon(rc::resource_name(name));
}
const rc::IconResource* find_icon(UINT number) {
  return library_resources().find_icon(rc::resource_number(number));
}

std::span<const std::string> resource_errors() { return library_resources().errors(); }

int language_offset(int language) {
  // Index 3 is the first step: 5 gives (5 - 2) * 3000 = 9000, while 1, 2 and 8 give 0.
  return (language >= 3 && language <= 7) ? (language - 2) * 3000 : 0;
}

}  // namespace kordin::user

int LoadString(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied before the lookup, so each later return of 0 leaves a terminated text.
  buffer[0] = '\0';
  try {
    const std::string* text = kordin::user::find_string(id);
    if (text == nullptr) return 0;
    const std::string ansi = kordin::kernel::utf8_to_ansi(*text);
    // Cut after the conversion, so the limit counts ANSI characters, not UTF-8 bytes. With size 6,
    // a text of 7 characters is cut to 5 plus the terminator, and 5 is returned; size 1 leaves
    // room for the terminator alone.
    const std::size_t count = std::min(ansi.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, ansi.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
  } catch (const std::exception&) {
    return 0;  // no memory for the conversion: an empty text, as for a missing one
  }
}

HINSTANCE AddProgramResources(int count, const char* const* names, const char* const* bytes,
                              const size_t* sizes) {
  using namespace kordin::user;
  using kordin::rc::ResourceSet;
  if (count <= 0 || !names || !bytes || !sizes) return 0;
  try {
    auto program = std::make_unique<ProgramResources>();
    for (int i = 0; i < count; ++i) {
      program->names.emplace_back(names[i]);
      // Copied with an explicit length, so file contents may hold zero bytes; the names must be
      // zero-terminated.
      program->bytes.emplace_back(bytes[i], sizes[i]);
    }
    std::vector<kordin::resources::EmbeddedFile> files;
    // A second loop, because growing the vectors moves their strings: entries are made only when
    // both are full and nothing will shift under them.
    for (int i = 0; i < count; ++i) files.push_back({program->names[i], program->bytes[i]});
    program->set = ResourceSet::from_files(files);
    for (const std::string& error : program->set.errors())
      std::fprintf(stderr, "kordin: program resource script %s\n", error.c_str());
    // All or nothing: one faulty script rejects the whole program, and its copies are freed on
    // return.
    if (!program->set.errors().empty()) return 0;
    ProgramTable& t = program_table();
    std::lock_guard lock(t.mutex);
    // Numbered by table size under the lock, so two threads cannot get the same handle: the first
    // program gets 0x4000, the second 0x4001. This holds only while entries are never removed.
    program->instance = static_cast<HINSTANCE>(kFirstProgramInstance + t.programs.size());
    t.programs.push_back(std::move(program));
    return t.programs.back()->instance;
  } catch (const std::exception&) {
    return 0;
  }
}
