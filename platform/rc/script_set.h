// A set of parsed resource scripts merged into one namespace: the scripts of the six languages
// use disjoint numbers and names, so a resource defined twice is a fault in the scripts.
#pragma once

#include "platform/rc/resource_types.h"
#include "resources/embedded_scripts.h"

#include <map>
#include <span>
#include <string>
#include <vector>

namespace kordin::rc {

class ResourceSet {
 public:
  // Parses every script among `files` (names ending in ".rc"); the files a script names, such
  // as icons, are looked up among `files` too. A broken script adds nothing but its fault.
  static ResourceSet from_files(std::span<const resources::EmbeddedFile> files);

  const std::string* find_string(UINT id) const;
  const MenuTemplate* find_menu(const ResourceId& id) const;
  const DialogTemplate* find_dialog(const ResourceId& id) const;
  const AcceleratorTable* find_accelerators(const ResourceId& id) const;
  const IconResource* find_icon(const ResourceId& id) const;

  // Faults found, each led by its script's name: "german.rc: line 12: expected END".
  std::span<const std::string> errors() const { return errors_; }

 private:
  void add_script(ResourceScript& script, std::string_view name);
  template <typename Resource>
  void add(std::map<ResourceId, Resource>& into, std::vector<Resource>& from, const char* type,
           std::string_view script);

  std::map<UINT, std::string> strings_;
  std::map<ResourceId, MenuTemplate> menus_;
  std::map<ResourceId, DialogTemplate> dialogs_;
  std::map<ResourceId, AcceleratorTable> accelerators_;
  std::map<ResourceId, IconResource> icons_;
  std::vector<std::string> errors_;
};

}  // namespace kordin::rc
