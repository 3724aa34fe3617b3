/*
 * Keeps the engine's table of aliases, in which an entry with task 0 is free. Lookups match the
 * calling task as well as the name, so two tasks can use the same alias for different tables.
 * Entries store the 1-based area number, and find_alias turns it into a 0-based index.
 */
#include "engine/aliases.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/text.h"
#include "platform/kernel/tasks.h"

namespace kordin::engine {

namespace {

bool alias_equals(const AliasEntry& entry, std::string_view alias) {
  return equal_ignoring_case(entry.alias, alias);
}

AliasEntry* find_entry(std::string_view alias) {
  const HTASK task = GetCurrentTask();
  for (AliasEntry& entry : engine().aliases) {
    if (entry.task == task && alias_equals(entry, alias)) return &entry;
  }
  return nullptr;
}

}  // namespace

int set_alias(std::string_view alias, int number) {
  if (!is_open_area(number - 1) || alias.empty() || alias.size() > kAliasLength) return 0;
  // Repeating an alias for the same area succeeds without a second entry; moving it to another
  // area is refused.
  if (const AliasEntry* entry = find_entry(alias)) return entry->area_number == number ? -1 : 0;
  for (AliasEntry& entry : engine().aliases) {
    if (entry.task == 0) {
      entry.task = GetCurrentTask();
      std::memcpy(entry.alias, alias.data(), alias.size());
      entry.alias[alias.size()] = '\0';
      entry.area_number = static_cast<int16_t>(number);
      break;
    }
  }
  return -1;
}

int find_alias(std::string_view alias) {
  const AliasEntry* entry = find_entry(alias);
  return entry ? entry->area_number - 1 : -1;
}

void forget_first_alias_of_area(int number) {
  const HTASK task = GetCurrentTask();
  for (AliasEntry& entry : engine().aliases) {
    if (entry.task == task && entry.area_number == number) {
      entry = AliasEntry{};
      return;
    }
  }
}

}  // namespace kordin::engine
