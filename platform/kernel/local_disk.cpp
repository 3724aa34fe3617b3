// The local file systems, by the magic number statfs() reports.
#include "platform/kernel/local_disk.h"

#include <sys/vfs.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kordin::kernel {

bool on_local_disk(int fd) {
  static constexpr uint64_t kLocal[] = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0x794C7630,  // overlay
      0x2FC12FC1,  // zfs
      0xF2F52010,  // f2fs
      0xCA451A4E,  // bcachefs
      0x52654973,  // reiserfs
      0x3153464A,  // jfs
      0x4D44,      // vfat
      0x2011BAB0,  // exfat
      0x5346544E,  // ntfs
      0x4244,      // hfs
      0x482B,      // hfs+
      0x858458F6,  // ramfs
  };
  struct statfs status;
  if (fd < 0 || ::fstatfs(fd, &status) != 0) return false;
  const auto type = static_cast<uint64_t>(static_cast<uint32_t>(status.f_type));
  return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

}  // namespace kordin::kernel
