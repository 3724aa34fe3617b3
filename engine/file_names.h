// File names and opening files the engine's way: the open modes with their error numbers,
// default extensions, base names and unique temporary files.
#pragma once

#include <string>
#include <string_view>

#include "kordin_types.h"

namespace kordin::engine {

// Open modes: a base mode plus the flags.
enum OpenMode : int {
  kOpenShared = 0,       // existing file, shared with everybody; failure 620
  kOpenCreateNew = 1,    // new file that must not exist (nor a link of its name); failure 600
  kOpenReplace = 2,      // delete if it exists, then create; failure 600
  kOpenExclusive = 4,    // existing file, exclusive; failure 620
  kOpenQuiet = 8,        // report no errors
  kOpenReadOnly = 16,    // read access only
};

// The name as the file system has it: converted from ANSI to OEM.
std::string to_oem(std::string_view name);

// Opens `name` (ANSI; converted to OEM for the file system) with an OpenMode sum. Returns the
// handle, or -1 after reporting 620 or 600 with the name as the text (unless kOpenQuiet).
HFILE open_file(std::string_view name, int mode);

// Creates a file the engine makes for itself (a working, marker or temporary file) at `name`,
// never through a link planted there, with the group and umask-limited mode of `like` (the
// table it belongs to; platform/kernel/working_file.h). kOpenQuiet is the one flag. Returns
// the handle (read and write), or -1 after reporting 600 with the name as the text.
HFILE create_working_file(std::string_view name, std::string_view like, int mode = 0);

// Opens an existing file the engine made for itself with an OpenMode sum (kOpenShared or
// kOpenExclusive, kOpenReadOnly, kOpenQuiet), never through a link: a link at the name is as
// no file. Returns the handle, or -1 after reporting 620.
HFILE open_working_file(std::string_view name, int mode);

// The name without trailing blanks, in upper case, with `extension` appended unless the name
// has an extension of its own.
std::string default_extension(std::string_view name, std::string_view extension);

// A new file's name as the caller spelt it (the engine keeps names in upper case, which finds
// an existing file whatever its case), trailing blanks dropped, with `extension` added in the
// case of the name (".ntx" for "myname") unless the name has an extension of its own.
std::string spelled_name(std::string_view name, std::string_view extension);

// The name's base: after the last ":", "\" or "/" and at most 8 characters unless the path is
// kept; before the last point unless the extension is kept; trailing blanks dropped.
std::string base_name(std::string_view name, bool keep_path, bool keep_extension);

// Creates a new file whose name is `name` with characters 3 to 8 replaced by six digits,
// starting from the time of day; `name` receives the name used. Returns the handle, or -1
// after reporting 600.
HFILE unique_temporary_file(std::string& name);

}  // namespace kordin::engine
