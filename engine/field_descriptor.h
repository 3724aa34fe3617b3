// The field descriptor in memory: one 18-byte entry per field, in descriptor order. Callers see
// this layout (VBFLDPTR hands out the table; VBCREATE accepts one), so it is byte-exact.
//
//   offset  0  11 bytes  name, upper case, NUL-padded
//   offset 11   1 byte   type letter
//   offset 12   2 bytes  length
//   offset 14   2 bytes  decimal count (0 for C)
//   offset 16   2 bytes  offset of the field in the record (1 for the first field)
#pragma once

#include <cstddef>
#include <cstdint>

namespace kordin::engine {

constexpr int kFieldNameSize = 11;

struct FieldDescriptor {
  char name[kFieldNameSize];
  char type;
  uint16_t length;
  uint16_t decimals;
  uint16_t offset;
};

static_assert(sizeof(FieldDescriptor) == 18);
static_assert(offsetof(FieldDescriptor, type) == 11);
static_assert(offsetof(FieldDescriptor, length) == 12);
static_assert(offsetof(FieldDescriptor, decimals) == 14);
static_assert(offsetof(FieldDescriptor, offset) == 16);

}  // namespace kordin::engine
