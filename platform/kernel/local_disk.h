// Whether a file lies on the machine's own disk (or in its memory) rather than on a file system
// that other machines share.
#pragma once

namespace kordin::kernel {

// True when the open descriptor's file system is one of the machine's own disk or memory file
// systems. Unknown file systems count as shared ones.
bool on_local_disk(int fd);

}  // namespace kordin::kernel
