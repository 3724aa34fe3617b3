// One running copy of a program per user profile: the first copy holds an exclusive lock on
// "<program>.lock" beside the profile (WIN.INI) for as long as it runs. The lock is the
// kernel's (flock), so a copy that crashes gives it up, and no stale file keeps others out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kordin_win_kernel.h"
#include "platform/kernel/profile.h"

namespace {

std::string lock_path(const std::string& program) {
  const std::string profile = kordin::kernel::profile_path();
  const size_t slash = profile.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : profile.substr(0, slash);
  for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    mkdir(folder.substr(0, at).c_str(), 0700);  // the profile folder may not exist yet
    if (at == std::string::npos) break;
  }
  return folder + "/" + program + ".lock";
}

bool valid_program_name(const char* program) {
  if (!program || !*program) return false;
  for (const char* p = program; *p; ++p)
    if (*p == '/' || (p == program && *p == '.')) return false;
  return true;
}

}  // namespace

BOOL FirstProgramInstance(LPCSTR program) {
  static int held = -1;  // kept open (and locked) until the process ends
  if (held >= 0) return TRUE;
  if (!valid_program_name(program)) return FALSE;
  const int fd = open(lock_path(program).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return TRUE;  // nowhere to keep a lock: nothing can tell copies apart
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(fd);
    return FALSE;
  }
  held = fd;
  return TRUE;
}
