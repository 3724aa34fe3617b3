/*
 * Builds one map per kind of resource out of the embedded scripts and answers lookups from those
 * maps. from_files parses the scripts in the order of the span and passes each good parse to
 * add_script, which moves its contents into the set. The first definition of an id stays; a later
 * one is dropped and leaves a line in errors_. No fault stops the build, so a caller has to read
 * errors() to learn of one. The find methods point into the maps, or give null for an unknown id.
 */
#include "platform/rc/script_set.h"

#include "platform/rc/script.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace kordin::rc {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  // tolower is undefined for negative values, so the characters come in as unsigned char; bytes
  // above 0x7F would otherwise break it.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

template <typename Resource>
const Resource* find_in(const std::map<ResourceId, Resource>& resources, const ResourceId& id) {
  const auto found = resources.find(id);
  return found == resources.end() ? nullptr : &found->second;
}

}  // namespace

ResourceSet ResourceSet::from_files(std::span<const resources::EmbeddedFile> files) {
  // The first file whose name matches wins, whatever the case of its letters.
  const ScriptFileReader read_file = [files](std::string_view name) -> std::optional<std::string> {
    for (const resources::EmbeddedFile& file : files) {
      if (same_name(file.name, name)) return std::string(file.bytes);
    }
    return std::nullopt;
  };
  ResourceSet set;
  for (const resources::EmbeddedFile& file : files) {
    if (!resources::is_resource_script(file)) continue;
    ScriptParse parsed = parse_resource_script(file.bytes, read_file);
    if (parsed.ok()) {
      set.add_script(parsed.script, file.name);
    } else {
      set.errors_.push_back(std::string(file.name) + ": " + parsed.error->to_string());
    }
  }
  return set;
}

void ResourceSet::add_script(ResourceScript& script, std::string_view name) {
  for (auto& [id, text] : script.strings) {
    if (!strings_.emplace(id, std::move(text)).second) {
      errors_.push_back(std::string(name) + ": string " + std::to_string(id) +
                        " is defined in another script too");
    }
  }
  add(menus_, script.menus, "MENU", name);
  add(dialogs_, script.dialogs, "DIALOG", name);
  add(accelerators_, script.accelerators, "ACCELERATORS", name);
  add(icons_, script.icons, "ICON", name);
}

template <typename Resource>
void ResourceSet::add(std::map<ResourceId, Resource>& into, std::vector<Resource>& from,
                      const char* type, std::string_view script) {
  for (Resource& resource : from) {
    // Copied before the move below, as both the map key and the message still need the id once the
    // resource has been moved from.
    const ResourceId id = resource.id;
    if (!into.emplace(id, std::move(resource)).second) {
      errors_.push_back(std::string(script) + ": " + type + " " + id.to_string() +
                        " is defined in another script too");
    }
  }
}

const std::string* ResourceSet::find_string(UINT id) const {
  const auto found = strings_.find(id);
  return found == strings_.end() ? nullptr : &found->second;
}

const MenuTemplate* ResourceSet::find_menu(const ResourceId& id) const {
  return find_in(menus_, id);
}
const DialogTemplate* ResourceSet::find_dialog(const ResourceId& id) const {
  return find_in(dialogs_, id);
}
const AcceleratorTable* ResourceSet::find_accelerators(const ResourceId& id) const {
  return find_in(accelerators_, id);
}
const IconResource* ResourceSet::find_icon(const ResourceId& id) const {
  return find_in(icons_, id);
}

}  // namespace kordin::rc
