#include "engine/string_result.h"

#include <algorithm>
#include <cstring>

#include "engine/task_settings.h"
#include "platform/vbrun/host_services.h"

namespace kordin::engine {

namespace {

char g_result[kResultBufferSize];

KDSTR in_result_buffer(std::string_view text) {
  const size_t length = std::min(text.size(), kResultBufferSize - 1);
  std::memcpy(g_result, text.data(), length);
  g_result[length] = '\0';
  return reinterpret_cast<KDSTR>(g_result);
}

}  // namespace

KDSTR return_string(std::string_view text) {
  if (quiet_task_settings().string_mode == 0 && vbrun::host_registered()) {
    return static_cast<KDSTR>(vbrun::make_host_string(text.data(), text.size()));
  }
  return in_result_buffer(text);
}

KDSTR return_blank() { return return_string(" "); }

KDSTR return_pointer(const char* text) { return reinterpret_cast<KDSTR>(text); }

}  // namespace kordin::engine
