#include "platform/user/resources.h"

#include "platform/kernel/charset.h"
#include "platform/user/resource_script.h"
#include "resources/embedded_scripts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace kordin::platform {
namespace {

// Every script merged: the scripts of the six languages use disjoint numbers and names.
struct ResourceStore {
  std::map<UINT, std::string> strings;
  std::map<ResourceId, MenuTemplate> menus;
  std::map<ResourceId, DialogTemplate> dialogs;
  std::map<ResourceId, AcceleratorTable> accelerators;
  std::map<ResourceId, IconResource> icons;
  std::vector<std::string> errors;
};

std::optional<std::string> read_embedded_file(std::string_view name) {
  const resources::EmbeddedFile* file = resources::find_embedded_file(name);
  if (file == nullptr) return std::nullopt;
  return std::string(file->bytes);
}

template <typename Resource>
void merge(std::map<ResourceId, Resource>& into, std::vector<Resource>& from, const char* type,
           std::string_view script, ResourceStore& store) {
  for (Resource& resource : from) {
    const ResourceId id = resource.id;
    if (!into.emplace(id, std::move(resource)).second) {
      store.errors.push_back(std::string(script) + ": " + type + " " + id.to_string() +
                             " is defined in another script too");
    }
  }
}

void merge_script(ResourceStore& store, ResourceScript& script, std::string_view name) {
  for (auto& [id, text] : script.strings) {
    if (!store.strings.emplace(id, std::move(text)).second) {
      store.errors.push_back(std::string(name) + ": string " + std::to_string(id) +
                             " is defined in another script too");
    }
  }
  merge(store.menus, script.menus, "MENU", name, store);
  merge(store.dialogs, script.dialogs, "DIALOG", name, store);
  merge(store.accelerators, script.accelerators, "ACCELERATORS", name, store);
  merge(store.icons, script.icons, "ICON", name, store);
}

void load_scripts(ResourceStore& store) {
  for (const resources::EmbeddedFile& file : resources::embedded_files()) {
    if (!resources::is_resource_script(file)) continue;
    ScriptParse parsed = parse_resource_script(file.bytes, read_embedded_file);
    if (!parsed.ok()) {
      store.errors.push_back(std::string(file.name) + ": " + parsed.error->to_string());
      continue;
    }
    merge_script(store, parsed.script, file.name);
  }
  // A broken script is a build fault; say so once where someone will see it.
  for (const std::string& error : store.errors) {
    std::fprintf(stderr, "kordin: resource script %s\n", error.c_str());
  }
}

const ResourceStore& store() {
  static ResourceStore loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      load_scripts(loaded);
    } catch (const std::exception&) {
      loaded = ResourceStore{};
      loaded.errors.push_back("out of memory while loading the resource scripts");
    }
  });
  return loaded;
}

template <typename Resource>
const Resource* find_in(const std::map<ResourceId, Resource>& resources, const ResourceId& id) {
  const auto found = resources.find(id);
  return found == resources.end() ? nullptr : &found->second;
}

}  // namespace

const std::string* find_string(UINT id) {
  const auto& strings = store().strings;
  const auto found = strings.find(id);
  return found == strings.end() ? nullptr : &found->second;
}

const MenuTemplate* find_menu(std::string_view name) {
  return find_in(store().menus, resource_name(name));
}
const MenuTemplate* find_menu(UINT number) {
  return find_in(store().menus, resource_number(number));
}
const DialogTemplate* find_dialog(std::string_view name) {
  return find_in(store().dialogs, resource_name(name));
}
const DialogTemplate* find_dialog(UINT number) {
  return find_in(store().dialogs, resource_number(number));
}
const AcceleratorTable* find_accelerators(std::string_view name) {
  return find_in(store().accelerators, resource_name(name));
}
const AcceleratorTable* find_accelerators(UINT number) {
  return find_in(store().accelerators, resource_number(number));
}
const IconResource* find_icon(std::string_view name) {
  return find_in(store().icons, resource_name(name));
}
const IconResource* find_icon(UINT number) {
  return find_in(store().icons, resource_number(number));
}

std::span<const std::string> resource_errors() { return store().errors; }

}  // namespace kordin::platform

int LoadString(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  try {
    const std::string* text = kordin::platform::find_string(id);
    if (text == nullptr) return 0;
    const std::string ansi = kordin::platform::utf8_to_ansi(*text);
    const std::size_t count = std::min(ansi.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, ansi.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
  } catch (const std::exception&) {
    return 0;  // no memory for the conversion: an empty text, as for a missing one
  }
}
