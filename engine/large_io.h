// Large transfers: file reads and writes and memory copies of more than a 16-bit count,
// done in the biggest pieces a 16-bit size allows.
#pragma once

#include <cstdint>

#include "kordin_types.h"

namespace kordin::engine {

// The biggest file transfer: 65535 would read as the 16-bit error value.
constexpr uint32_t kFilePiece = 65520;

// Reads up to n bytes at the file's position. Returns the bytes read (fewer at the end of the
// file), or -1 after 640 "File read error".
int32_t read_large(HFILE file, void* buffer, int32_t n);
// Writes n bytes at the file's position. Returns 0, or -1 after 680 "File write error" (a
// short write, such as a full disk, is a failure). With `read_only` (the current work area is
// read-only) nothing is written and the result is 0.
int32_t write_large(HFILE file, const void* buffer, int32_t n, bool read_only);
// Copies n bytes; the ranges may overlap.
void copy_large(void* destination, const void* source, uint32_t n);
// Sets n bytes to `byte`.
void fill_large(void* destination, uint8_t byte, uint32_t n);

}  // namespace kordin::engine
