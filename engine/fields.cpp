#include "engine/fields.h"

#include <cstring>

#include "engine/aliases.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/text.h"

namespace kordin::engine {

namespace {

constexpr size_t kSignificantName = 10;

// The significant part of a field argument: at most 10 characters, up to the first blank.
std::string significant_name(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kSignificantName));
  const size_t blank = name.find_first_of(std::string_view(" \0", 2));
  if (blank != std::string_view::npos) name = name.substr(0, blank);
  return to_upper(name);
}

bool name_matches(const FieldDescriptor& field, const std::string& name) {
  if (std::strncmp(field.name, name.c_str(), name.size()) != 0) return false;
  const char next = name.size() < kSignificantName ? field.name[name.size()] : '\0';
  return next == '\0' || next == ' ';
}

}  // namespace

FieldRef find_field_in(int area_index, std::string_view name, bool report) {
  const WorkArea* area = work_area_at(area_index);
  if (!area) {
    if (report) report_error(kErrNoDatabase);
    return {};
  }
  const std::string wanted = significant_name(name);
  if (!wanted.empty()) {
    for (int i = 0; i < area->field_count; ++i) {
      if (name_matches(area->fields[i], wanted)) return FieldRef{area_index, i};
    }
  }
  if (report) report_error(kErrInvalidFieldName, std::string(name));
  return {};
}

FieldRef find_field(std::string_view name) {
  return find_field_in(engine().current_area, name, true);
}

const FieldDescriptor* field_descriptor(FieldRef ref) {
  const WorkArea* area = work_area_at(ref.area);
  if (!area || ref.field < 0 || ref.field >= area->field_count) return nullptr;
  return &area->fields[ref.field];
}

std::string_view field_bytes(FieldRef ref) {
  const FieldDescriptor* field = field_descriptor(ref);
  if (!field) return {};
  const WorkArea* area = work_area_at(ref.area);
  return std::string_view(area->record + field->offset, field->length);
}

AliasPrefix::AliasPrefix(std::string_view name) : name_(name) {
  const size_t point = name.find('.');
  if (point == std::string_view::npos) return;
  const int area = find_alias(name.substr(0, point));
  if (area < 0) return;
  EngineState& state = engine();
  previous_ = state.current_area;
  state.current_area = static_cast<int16_t>(area);
  name_ = std::string(name.substr(point + 1));
}

AliasPrefix::~AliasPrefix() {
  if (previous_ != kNone && previous_ >= 0) engine().current_area = static_cast<int16_t>(previous_);
}

}  // namespace kordin::engine
