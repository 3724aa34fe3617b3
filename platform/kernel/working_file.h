// The files the engine makes for itself beside a user's files (the working, marker and
// temporary files of pack, zap, index builds, memo rewrites and the like), in folders that
// other users may write as well.
//
// Such a file is never opened through a symbolic link: a link planted at its name would lead
// the engine's writes (made with the rights of whoever runs the maintenance) into a file of
// the planter's choosing. A stale entry is removed first (removing a link removes the link,
// not what it points at) and the file is created with O_CREAT | O_EXCL | O_NOFOLLOW, so a name
// taken again in between makes the creation fail instead of opening what took it.
//
// Access: a working file takes the group of the file it is made like (the table) and that
// file's permission bits limited by the umask, so a folder shared by a group stays usable by
// the group when the working file takes a companion's name (a new memo file or index). A
// working file that replaces an existing file gets that file's access with keep_access before
// the switch.
//
// Names are DOS names (dos_names.h); files the user names still open through OpenFile, links
// included.
#pragma once

#include <string>

#include "kordin_win_kernel.h"

namespace kordin::kernel {

// Creates the working file `dos_name` for reading and writing (shared, as OpenFile's
// compatibility mode), removing a stale entry of that name first, with the access of
// `like_dos_name` (see above; the process's defaults when it does not exist or is empty).
// Returns the handle, or HFILE_ERROR with *error (when given) set to the DOS error code:
// 80 (file exists) when the name was taken again between the removal and the creation.
HFILE create_working_file(const std::string& dos_name, const std::string& like_dos_name,
                          WORD* error = nullptr);

// As create_working_file, but an existing entry is left alone and the creation fails with 80:
// for unique names, where an existing file may be another program's.
HFILE create_new_working_file(const std::string& dos_name, const std::string& like_dos_name,
                              WORD* error = nullptr);

// Opens the existing working file `dos_name` with the OpenFile access and share bits of
// `style` (OF_READ, OF_READWRITE, OF_SHARE_...), never through a symbolic link: a link at the
// name is as no file (HFILE_ERROR, *error 2).
HFILE open_working_file(const std::string& dos_name, UINT style, WORD* error = nullptr);

// Before `replacement` (an open working file) takes the name of `replaced_dos_name` in a
// switch: gives it the mode, the group and, where the process may set it, the owner of the
// file it replaces (the file a link of that name points at). The group is kept where the
// process may set it too (always as root; otherwise when it is one of the process's groups).
// The set-user and set-group bits are kept only with both the owner and the group. True when
// the mode was kept or there is no file to replace.
bool keep_access(const std::string& replaced_dos_name, HFILE replacement);

}  // namespace kordin::kernel
