// A private Xvfb server for tests of the SDL display. Xvfb picks a free display number and
// writes it to a pipe once it accepts clients, so parallel tests never collide.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/display/sdl_display.h"

// The leak checker's switch, present when the program is built with it.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace kordin::test {

class XvfbServer {
 public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  bool ready() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The SDL display on a private Xvfb server, current while this lives; then headless again.
// What SDL allocates meanwhile is not checked for leaks: the X libraries it loads keep some
// allocations until SDL unloads them, after which a leak checker cannot tell whose they were.
class SdlOnXvfb {
 public:
  SdlOnXvfb() {
    if (__lsan_disable) __lsan_disable();
    if (!server_.ready()) {
      why_not_ = "Xvfb did not start";
      return;
    }
    setenv("DISPLAY", server_.name().c_str(), 1);
    if (auto sdl = display::open_sdl_display(why_not_)) {
      display::replace(std::move(sdl));
      open_ = true;
    }
  }
  ~SdlOnXvfb() {
    if (open_) display::use_headless();
    unsetenv("DISPLAY");
    if (__lsan_enable) __lsan_enable();
  }
  SdlOnXvfb(const SdlOnXvfb&) = delete;
  SdlOnXvfb& operator=(const SdlOnXvfb&) = delete;
  bool server_ready() const { return server_.ready(); }
  bool open() const { return open_; }
  const std::string& why_not() const { return why_not_; }

 private:
  XvfbServer server_;
  bool open_ = false;
  std::string why_not_;
};

}  // namespace kordin::test
