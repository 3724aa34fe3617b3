// Numbers in byte arrays: the headers, pages and blocks of DBF, NTX and DBT files, compiled
// expressions and bitmaps store their integers low byte first; FoxPro memo files high byte first.
#pragma once

#include <cstdint>

namespace kordin::base {

inline uint16_t get_u16(const uint8_t* at) {
  return static_cast<uint16_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8);
}

inline uint32_t get_u32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// Big-endian, as FoxPro memo files keep their numbers.
inline uint32_t get_u16_big(const uint8_t* at) { return uint32_t{at[0]} << 8 | uint32_t{at[1]}; }
inline uint32_t get_u32_big(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | uint32_t{at[3]};
}

// Eight bytes as one big-endian number: compared as numbers, they order as unsigned bytes.
inline uint64_t get_u64_big(const uint8_t* at) {
  return uint64_t{get_u32_big(at)} << 32 | get_u32_big(at + 4);
}

inline void put_u16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void put_u32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace kordin::base
