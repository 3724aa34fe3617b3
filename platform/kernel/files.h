// Files: OpenFile with its modes and share rules, and the _l/_h read, write, seek and close calls.
//
// Share modes are taken without waiting (share_locks.h): a shared one for deny-none (and
// compatibility) opens, an exclusive one for exclusive and deny-write/deny-read opens. So an
// exclusive open fails while any other open exists, in this process or another, and a shared
// open fails while another holds the file exclusively. The locks belong to the open file
// description, so two opens in one process conflict exactly like opens of two processes.
// Deny-write and deny-read are not told apart: both exclude every other open, which is stricter
// than DOS but never lets a writer in that the opener meant to keep out.
// Names are DOS names (dos_names.h). Handles are small numbers (5 and up, like DOS handles)
// from a process-wide, thread-safe table; HFILE_ERROR (-1) reports a failure.
#pragma once

#include <cstdint>
#include <string>

#include "kordin_win_kernel.h"

namespace kordin::kernel {
// The POSIX descriptor behind a handle, -1 when it is not open (for the lock primitives).
int file_descriptor(HFILE file);
// The number of handles open in this process.
int open_file_count();

// Makes a handle of a descriptor opened elsewhere in this layer (working_file.h), with the
// share lock of the OpenFile style `style` taken: the handle, or HFILE_ERROR with errno set
// (the descriptor is closed then).
HFILE adopt_descriptor(int fd, UINT style);

// The DOS error code OpenFile reports for the errno value `error` of the POSIX path `path`.
WORD dos_error_code(int error, const std::string& path);

// Reads `bytes` at `offset` without moving the handle's position (one system call where _llseek
// and _lread take two: the record reads of navigation use it). Returns the bytes read (fewer at
// the end of the file), or (UINT)HFILE_ERROR.
UINT read_at(HFILE file, int64_t offset, void* buffer, UINT bytes);

// From now on read_at serves reads of the handle's file from a memory mapping where it can
// (read_mapping.h): for a file no other program changes while the handle is open. Nothing
// changes for the caller when the file cannot be mapped.
void read_through_mapping(HFILE file);

// Reads `bytes` at `offset`, within the file's first kViewBytes, from a shared mapping of them
// made on first use: the pages the file's reads return, so that what another program writes
// shows the moment it is written (on a local disk), without a system call a read. For a small
// read made again and again, a header others may change. False when the mapping cannot serve
// it (not made, beyond it, or the file cut below it): the caller reads the file then.
constexpr UINT kViewBytes = 4096;
bool read_view_at(HFILE file, int64_t offset, void* buffer, UINT bytes);

// Where read_at serves the handle from memory: starts moving `bytes` at `offset` into the
// processor's cache, for a read that will follow. Does nothing otherwise.
void prefetch_at(HFILE file, int64_t offset, UINT bytes);

// Writes `bytes` at `offset` without moving the handle's position. Returns the bytes written
// (fewer when the disk is full), or (UINT)HFILE_ERROR.
UINT write_at(HFILE file, int64_t offset, const void* buffer, UINT bytes);

// Moves the handle's position to `offset` from the file's start, which may lie beyond what the
// 32-bit _llseek reaches. False for a handle that is not open or a negative offset.
bool seek_to(HFILE file, int64_t offset);

// True when the file lies on a local disk, where every program reads what another wrote the
// moment the write returns. Network file systems hand out what they cached until a lock makes
// them look again; unknown file systems count as network ones.
bool file_is_local(HFILE file);

// Files on network file systems are read and written past the client's caches (O_DIRECT), and
// their size is asked of the server. Some clients still hold written bytes back (GlusterFS's
// write-behind, unless its strict-o-direct option is on): before this process gives up a lock,
// it hands every such file it wrote since the last time to the server (fdatasync), so that the
// next program to take the lock reads what was written under it. Closing a handle does the same
// for its file. Does nothing (and costs an atomic load) when no such file was written.
void push_writes_to_servers();

// The path of the file behind an open handle (as the system names it now), empty when the
// handle is not open.
std::string file_path(HFILE file);

// The file's size in bytes, or -1 for a handle that is not open.
int64_t file_size(HFILE file);

// A number that changes whenever this process writes, cuts or creates any file: what was read
// before is known to be unchanged by this process while it stays the same.
uint64_t write_generation();

// The descriptor the byte-range lock primitives use for `file`, -1 when it is not open.
// For a handle opened read-only this is a second descriptor of the same file opened for
// reading and writing (made on first use and closed with the handle), so that the handle can
// hold exclusive record locks as a DOS handle can; when the file cannot be opened for writing
// it is the handle's own descriptor and `*exclusive_ok` is set to false.
int lock_descriptor(HFILE file, bool* exclusive_ok);
}  // namespace kordin::kernel
