// DOS services: find-first, free disk space, the local date and time, file handle counts, the
// Windows version.
#pragma once

#include "kordin_win_kernel.h"
#include <cstdint>
#include <string>
#include <vector>

namespace kordin::kernel {

// One directory entry found by find-first.
struct FoundFile {
  std::string name;      // as spelt on disk
  uint32_t size = 0;     // bytes (saturating at 4 GiB - 1)
  int attributes = 0;    // DOS attribute bits: 0x01 read-only, 0x10 directory
};

// DOS attribute bits for find-first.
constexpr int kAttrNormal = 0x00;
constexpr int kAttrReadOnly = 0x01;
constexpr int kAttrHidden = 0x02;
constexpr int kAttrSystem = 0x04;
constexpr int kAttrDirectory = 0x10;
constexpr int kAttrArchive = 0x20;

// The first entry matching the DOS name `pattern` (wildcards in the last component) among
// normal files, and directories too when `attributes` has kAttrDirectory. False when none.
bool find_first(const std::string& pattern, int attributes, FoundFile* found);
// Every entry matching `pattern` as find_first chooses them, in directory order.
std::vector<FoundFile> find_all(const std::string& pattern, int attributes);

// The places a DOS program reaches as drives: "/" and the mounted disks (their mount points,
// which are folders), "/" first and the rest in name order.
std::vector<std::string> drive_roots();

// Makes the DOS folder name the process's current directory; false (nothing changed) when it
// is no folder that can be entered.
bool change_directory(const std::string& dos_folder);

// Free bytes on the file system that holds `path` (a file or folder); -1 when unknown.
int64_t free_disk_space(const std::string& path);

// The local date and time.
struct LocalTime {
  int year, month, day, hour, minute, second, hundredths, weekday;  // weekday 0 = Sunday
};
LocalTime local_time();

}  // namespace kordin::kernel
