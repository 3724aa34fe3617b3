/*
 * Hands text back to callers as a host string or as a pointer into one of two static buffers. The
 * buffers are separate, so a result of return_pointer outlives later calls of return_string.
 */
#include "engine/string_result.h"

#include <algorithm>
#include <cstring>

#include "engine/task_settings.h"
#include "platform/vbrun/host_services.h"

namespace kordin::engine {

namespace {

char g_result[kResultBufferSize];
char g_pointer_result[kResultBufferSize];

KDSTR copy_into(char (&buffer)[kResultBufferSize], std::string_view text) {
  // Leaves room for the terminator: 300 characters are cut to 255.
  const size_t length = std::min(text.size(), kResultBufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return reinterpret_cast<KDSTR>(buffer);
}

}  // namespace

KDSTR return_string(std::string_view text) {
  if (quiet_task_settings().string_mode == 0 && vbrun::host_registered()) {
    // The host string gets the full length, without the buffer's cut.
    return static_cast<KDSTR>(vbrun::make_host_string(text.data(), text.size()));
  }
  return copy_into(g_result, text);
}

KDSTR return_blank() { return return_string(" "); }

KDSTR return_pointer(std::string_view text) { return copy_into(g_pointer_result, text); }

}  // namespace kordin::engine
