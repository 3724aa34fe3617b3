/*
 * Picks and creates the files that printed documents go to, and passes finished ones to the lp
 * program. The folder comes from the environment and is made on demand, and file names come from
 * cleaned document titles, numbered until one is free. Sending starts lp as a child process and
 * blocks until it exits.
 */
#include "platform/gdi/print_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace kordin::gdi {
namespace {

// Makes each parent in turn: "/a/b" makes "/a" and then "/a/b". The search starts at 1 to pass
// over a leading slash. Results of mkdir are ignored because existing folders fail too; a real
// failure shows when a file is opened there.
void make_folders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty()) ::mkdir(part.c_str(), 0755);
    if (slash == std::string::npos) break;
  }
}

// Slashes and control characters become "_", and an empty or dot-led title gets a prefix, so ".x"
// becomes "Document.x" and is not hidden.
std::string file_title(const std::string& title) {
  std::string out;
  for (char c : title) out += (c == '/' || static_cast<unsigned char>(c) < ' ') ? '_' : c;
  if (out.empty() || out[0] == '.') out = "Document" + out;
  if (out.size() > 100) out.resize(100);
  return out;
}

}  // namespace

std::string spool_folder() {
  std::string folder;
  if (const char* s = std::getenv("KORDIN_SPOOL"); s && *s) folder = s;
  else if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) folder = std::string(d) + "/kordin/spool";
  else folder = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.local/share/kordin/spool";
  make_folders(folder);
  return folder;
}

bool port_is_path(const std::string& port) {
  if (port.find('/') != std::string::npos) return true;
  return port.size() > 4 && (port.compare(port.size() - 4, 4, ".pdf") == 0 || port.compare(port.size() - 4, 4, ".PDF") == 0);
}

FILE* create_document_file(const std::string& folder, const std::string& title, std::string& path) {
  const std::string base = folder + "/" + file_title(title);
  for (int n = 1; n < 10000; ++n) {
    path = n == 1 ? base + ".pdf" : base + " " + std::to_string(n) + ".pdf";
    // O_EXCL makes the check and the creation one step, so two processes cannot both take the same
    // name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return ::fdopen(fd, "wb");
    // Only a name already in use is worth another number; other errors end the search.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

bool lp_available() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    const size_t colon = dirs.find(':', from);
    const std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!dir.empty() && ::access((dir + "/lp").c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  return false;
}

bool send_to_lp(const std::string& queue, const std::string& title, const std::string& path) {
  std::vector<std::string> args{"lp"};
  if (!queue.empty()) args.insert(args.end(), {"-d", queue});
  // After "--" a path that starts with a dash is not read as an option.
  args.insert(args.end(), {"-t", title, "--", path});
  std::vector<char*> argv;
  // These pointers refer into `args`, which must not change until lp has been spawned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kordin::gdi
