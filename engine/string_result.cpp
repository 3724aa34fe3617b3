#include "engine/string_result.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/task_settings.h"
#include "platform/kernel/tasks.h"
#include "platform/vbrun/host_services.h"

namespace kordin::engine {

namespace {

// What the string-returning calls handed one task.
struct TaskResults {
  HTASK task;
  char text[kResultBufferSize];
  char pointer[kResultBufferSize];
  std::string long_text;
  std::string bytes;
};

// The results are kept by the thread that asked for them, for each task it acted as (a thread
// is its own task unless it acts as another for a while): no other thread writes them, and
// they go when the thread ends.
struct ThreadResults {
  std::vector<std::unique_ptr<TaskResults>> tasks;
  ~ThreadResults();
};

// The results found last on this thread: a thread nearly always acts as one task.
__attribute__((tls_model("initial-exec"))) thread_local TaskResults* t_last = nullptr;

ThreadResults::~ThreadResults() { t_last = nullptr; }

[[gnu::cold, gnu::noinline]] TaskResults& find_results(HTASK task) {
  thread_local ThreadResults thread_results;
  auto& tasks = thread_results.tasks;
  auto found = std::find_if(tasks.begin(), tasks.end(),
                            [task](const auto& results) { return results->task == task; });
  if (found == tasks.end()) {
    tasks.push_back(std::make_unique<TaskResults>());
    tasks.back()->task = task;
    found = tasks.end() - 1;
  }
  t_last = found->get();
  return *t_last;
}

TaskResults& task_results() {
  const HTASK task = kernel::current_task();
  if (t_last != nullptr && t_last->task == task) [[likely]] return *t_last;
  return find_results(task);
}

KDSTR copy_into(char (&buffer)[kResultBufferSize], std::string_view text) {
  // Leaves room for the terminator: 300 characters are cut to 255.
  const size_t length = std::min(text.size(), kResultBufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return reinterpret_cast<KDSTR>(buffer);
}

bool host_strings() { return quiet_task_settings().string_mode == 0 && vbrun::host_registered(); }

}  // namespace

KDSTR return_string(std::string_view text) {
  if (host_strings()) return static_cast<KDSTR>(vbrun::make_host_string(text.data(), text.size()));
  return copy_into(task_results().text, text);
}

KDSTR return_blank() { return return_string(" "); }

KDSTR return_pointer(std::string_view text) { return copy_into(task_results().pointer, text); }

KDSTR return_long_string(std::string text) {
  if (host_strings()) return static_cast<KDSTR>(vbrun::make_host_string(text.data(), text.size()));
  std::string& kept = task_results().long_text;
  kept = std::move(text);
  return reinterpret_cast<KDSTR>(kept.c_str());
}

const void* return_bytes(const void* bytes, size_t length) {
  std::string& kept = task_results().bytes;
  kept.assign(static_cast<const char*>(bytes), length);
  return kept.data();
}

}  // namespace kordin::engine
