// Test support for the file services tests: a fresh folder under /tmp per test, small file
// helpers, and a child process that runs a function and reports its exit code.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kordin::test {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kordin_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
  }
  void TearDown() override {
    if (::chdir(old_cwd_.c_str()) != 0) {
      ADD_FAILURE() << "cannot return to " << old_cwd_;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream out(path(name), std::ios::binary);
    out << content;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const {
    struct stat st;
    return ::lstat(path(name).c_str(), &st) == 0;
  }
  std::string dir_;
  std::string old_cwd_;
};

// A child process running `body`; its return value is the exit code. The child never returns
// into GoogleTest.
class Child {
 public:
  // The child runs `setup`, reports its result (0 to 255) and then waits, holding whatever
  // `setup` opened or locked, until finish() releases it.
  explicit Child(std::function<int()> setup) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int code = setup();
      char c = static_cast<char>(code);
      if (::write(ready[1], &c, 1) != 1) ::_exit(99);
      char d;
      while (::read(release[0], &d, 1) < 0) {
      }
      ::_exit(code);
    }
    ::close(ready[1]);
    ::close(release[0]);
    ready_ = ready[0];
    release_ = release[1];
  }
  // Waits until the child has run its setup; returns the code it reported.
  int wait_ready() {
    char c = 0;
    if (::read(ready_, &c, 1) != 1) return -1;
    return c;
  }
  // Lets the child exit and returns its exit code, or -1 when it did not exit (how_it_ended()
  // says what ended it).
  [[nodiscard]] int finish() {
    if (release_ >= 0) {
      char c = 0;
      if (::write(release_, &c, 1) != 1) {
      }
      ::close(release_);
      release_ = -1;
    }
    if (pid_ > 0) {
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  std::string how_it_ended() const {
    if (WIFSIGNALED(status_)) return std::string("killed by signal ") + ::strsignal(WTERMSIG(status_));
    return "exited with " + std::to_string(WEXITSTATUS(status_));
  }
  // A child the test did not finish fails it unless it exited with 0.
  ~Child() {
    if (pid_ > 0 && finish() != 0) ADD_FAILURE() << "a child the test did not finish " << how_it_ended();
    if (ready_ >= 0) ::close(ready_);
  }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
  int release_ = -1;
  int status_ = 0;
};

// Runs `body` in a child process at once and returns its exit code (-1 when it did not exit).
[[nodiscard]] inline int run_in_child(const std::function<int()>& body) {
  Child child(body);
  child.wait_ready();
  return child.finish();
}

}  // namespace kordin::test
