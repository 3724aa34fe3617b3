// Another program beside the tool: a forked process that opens a table through the library and
// holds a record lock, the append lock or the whole-file lock until the test lets it go.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "kordin.h"

namespace kordin::testing {

enum class HeldLock { record, append, file };

class LockHolder {
 public:
  // Holds `lock` on `table` (the record lock on `record`), with `index` open when given (an
  // append then keys its record); ready() tells whether it got it.
  LockHolder(const std::string& table, HeldLock lock, int32_t record = 1, const std::string& index = "") {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    std::signal(SIGPIPE, SIG_IGN);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      KDSETERRORMETHOD(1);
      KDSETSTRING(1);
      const bool held = KDUSEDBF(table.c_str()) != 0 &&
                        (index.empty() || KDUSENTX(index.c_str()) != 0) && take(lock, record);
      const char answer = held ? 'r' : 'x';
      (void)!::write(up[1], &answer, 1);
      char go;
      (void)!::read(down[0], &go, 1);
      KDCLOSEALL();
      ::_exit(held ? 0 : 1);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
    char answer = 0;
    ready_ = ::read(from_child_, &answer, 1) == 1 && answer == 'r';
  }
  ~LockHolder() {
    if (pid_ <= 0) return;
    const char go = 'g';
    (void)!::write(to_child_, &go, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(from_child_);
    ::close(to_child_);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool ready() const { return ready_; }

 private:
  static bool take(HeldLock lock, int32_t record) {
    switch (lock) {
      case HeldLock::record:
        return KDGO(record) != 0 && KDLOCKRECORD() != 0;
      case HeldLock::append:
        // Appending takes the append lock and keeps it.
        return KDAPPENDBLANK() != 0;
      default:
        return KDLOCKDBF() != 0;
    }
  }

  pid_t pid_ = -1;
  int from_child_ = -1, to_child_ = -1;
  bool ready_ = false;
};

}  // namespace kordin::testing
