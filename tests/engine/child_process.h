// Other programs for the record and lock tests: a forked child process acting as its own task,
// python readers of the files we write, and scripted answers to the retry question.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crash_points.h"
#include "engine/retry_prompt.h"
#include "kordin.h"
#include "platform/kernel/tasks.h"

namespace kordin::testing {

// The child's side of the handshake.
class ChildSide {
 public:
  ChildSide(int to_parent, int from_parent) : to_parent_(to_parent), from_parent_(from_parent) {}
  // Tells the parent the child is ready (holds its lock, has appended ...).
  void ready() const {
    const char byte = 'r';
    (void)!::write(to_parent_, &byte, 1);
  }
  // Waits until the parent lets the child go on.
  void wait_release() const {
    char byte;
    (void)!::read(from_parent_, &byte, 1);
  }

 private:
  int to_parent_, from_parent_;
};

// How a child process ended, in words for a failure message: "exited with 3", "killed by
// signal 11 (Segmentation fault)".
inline std::string describe_end(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "killed by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "ended with status " + std::to_string(status);
}

// What describe_end says of a child killed as a test meant it to be.
inline std::string killed_end() { return describe_end(SIGKILL); }

// A forked process running `body` as a new task of the engine (errors recorded, C strings);
// its exit code is body's result. The parent waits for ready() and releases the child.
// How the child ended is the test's to check: finish() must be looked at, and a child the
// test never finished is finished by the destructor, which fails the test unless it exited
// with 0.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<int(const ChildSide&)>& body) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    // Releasing a child that has already ended must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      kernel::TaskScope task(kernel::new_task_handle());
      KDSETERRORMETHOD(1);
      KDSETSTRING(1);
      const int code = body(ChildSide(up[1], down[0]));
      std::fflush(nullptr);
      ::_exit(code);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
  }
  ~ChildProcess() {
    if (pid_ <= 0) return;
    if (finish() != 0) ADD_FAILURE() << "a child process the test did not finish " << how_it_ended();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // True once the child said ready; false when it ended without saying so.
  bool wait_ready() {
    char byte;
    return ::read(from_child_, &byte, 1) == 1;
  }
  void release() {
    if (to_child_ < 0) return;
    const char byte = 'g';
    (void)!::write(to_child_, &byte, 1);
  }
  // Releases the child and waits for it: its exit code, or -1 when it did not exit normally
  // (how_it_ended() and killed_by() tell the rest).
  [[nodiscard]] int finish() {
    if (pid_ <= 0) return code_;
    release();
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    ::close(from_child_);
    ::close(to_child_);
    to_child_ = -1;
    code_ = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    return code_;
  }
  int code() const { return code_; }
  // After finish(): true when the child died of `signal`.
  bool killed_by(int signal) const { return WIFSIGNALED(status_) && WTERMSIG(status_) == signal; }
  std::string how_it_ended() const { return pid_ > 0 ? "still running" : describe_end(status_); }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1, to_child_ = -1;
  int code_ = -1;
  int status_ = 0;
};

// In a child: the first time the engine passes `point`, the child says ready and waits there
// until the parent releases it (the other program caught half way through, for as long as the
// test needs).
inline void pause_at(engine::CrashPoint point, const ChildSide& side) {
  static engine::CrashPoint wanted;
  static const ChildSide* paused;
  wanted = point;
  paused = &side;
  engine::set_crash_point_hook([](engine::CrashPoint passed) {
    if (passed != wanted || paused == nullptr) return;
    const ChildSide* once = paused;
    paused = nullptr;
    once->ready();
    once->wait_release();
  });
}

// Scripted answers to the retry question while it lives: every question asked is noted, and
// answered from the script (0 once the script is used up, or `otherwise`).
class RetryScript {
 public:
  explicit RetryScript(std::deque<int> answers = {}, int otherwise = 0) {
    state() = State{std::move(answers), otherwise, {}, nullptr};
    engine::set_retry_dialog(answer);
  }
  ~RetryScript() { engine::set_retry_dialog(nullptr); }
  RetryScript(const RetryScript&) = delete;
  RetryScript& operator=(const RetryScript&) = delete;

  // Runs while the question is asked, before it is answered.
  void on_question(std::function<void()> action) { state().action = std::move(action); }
  const std::vector<int>& asked() const { return state().asked; }

 private:
  struct State {
    std::deque<int> answers;
    int otherwise;
    std::vector<int> asked;
    std::function<void()> action;
  };
  static State& state() {
    static State s;
    return s;
  }
  static int answer(int message) {
    State& s = state();
    s.asked.push_back(message);
    if (s.action) s.action();
    if (s.answers.empty()) return s.otherwise;
    const int a = s.answers.front();
    s.answers.pop_front();
    return a;
  }
};

// Runs a python3 script (from Debian's python3-dbfread and python3-dbf) with arguments and
// returns what it printed.
inline std::string python_output(const std::string& folder, const std::string& script,
                                 const std::string& arguments) {
  const std::string path = folder + "/reader.py";
  std::ofstream(path) << script;
  const std::string command =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 " + path + " " + arguments + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

}  // namespace kordin::testing
