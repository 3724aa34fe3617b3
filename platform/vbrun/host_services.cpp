// The host run-time's service entry, one per task.
#include "platform/vbrun/host_services.h"

#include <map>
#include <mutex>

namespace kordin::vbrun {
namespace {

// The version a host is taken to have when it tells none.
constexpr uint16_t kDefaultVersion = 256;

struct Hosts {
  std::mutex mutex;
  std::map<HTASK, KDVBSERVICE> entries;
};

Hosts& hosts() {
  static Hosts* table = new Hosts;
  return *table;
}

// The calling task's entry, or null. The table is not held while the entry runs, so a host
// may register or call back into the library from inside a service.
KDVBSERVICE entry_of_caller() {
  const HTASK task = GetCurrentTask();
  Hosts& table = hosts();
  std::lock_guard<std::mutex> hold(table.mutex);
  const auto found = table.entries.find(task);
  return found == table.entries.end() ? nullptr : found->second;
}

}  // namespace

bool host_registered() { return entry_of_caller() != nullptr; }

uint16_t host_version() {
  const KDVBSERVICE entry = entry_of_caller();
  if (entry == nullptr) return kDefaultVersion;
  const auto version = static_cast<uint16_t>(entry(kVersion, 0, 0));
  return version == 0 ? kDefaultVersion : version;
}

uintptr_t make_host_string(const char* bytes, size_t count) {
  const KDVBSERVICE entry = entry_of_caller();
  if (entry == nullptr) return 0;
  const uint16_t code = host_version() <= kDefaultVersion ? kMakeStringOld : kMakeString;
  static const char kEmpty[1] = {'\0'};
  const char* text = bytes != nullptr ? bytes : kEmpty;
  return static_cast<uintptr_t>(entry(code, reinterpret_cast<intptr_t>(text),
                                      static_cast<intptr_t>(bytes != nullptr ? count : 0)));
}

void raise_host_error(const char* caption) {
  const KDVBSERVICE entry = entry_of_caller();
  if (entry == nullptr || host_version() <= kDefaultVersion) return;
  static const char kEmpty[1] = {'\0'};
  entry(kSetErrorText, kHostErrorNumber,
        reinterpret_cast<intptr_t>(caption != nullptr ? caption : kEmpty));
  entry(kRaiseError, kHostErrorNumber, 0);
}

HWND control_window(int32_t control) {
  const KDVBSERVICE entry = entry_of_caller();
  if (entry == nullptr) return 0;
  return static_cast<HWND>(entry(kControlWindow, control, 0));
}

bool window_is_control(HWND window) {
  const KDVBSERVICE entry = entry_of_caller();
  return entry != nullptr && entry(kWindowControl, window, 0) != 0;
}

int32_t related_control(int32_t control, uint16_t selector) {
  const KDVBSERVICE entry = entry_of_caller();
  if (entry == nullptr) return 0;
  return static_cast<int32_t>(entry(kRelatedControl, control, selector));
}

bool control_rectangle(int32_t control, RECT16* rectangle) {
  if (rectangle == nullptr) return false;
  const KDVBSERVICE entry = entry_of_caller();
  if (entry == nullptr) {
    *rectangle = RECT16{0, 0, 0, 0};  // a caller that ignores the answer still reads no garbage
    return false;
  }
  entry(kControlRectangle, control, reinterpret_cast<intptr_t>(rectangle));
  return true;
}

void reset_hosts_for_tests() {
  Hosts& table = hosts();
  std::lock_guard<std::mutex> hold(table.mutex);
  table.entries.clear();
}

}  // namespace kordin::vbrun

void VBREGISTERHOST(KDVBSERVICE entry) {
  const HTASK task = GetCurrentTask();
  kordin::vbrun::Hosts& table = kordin::vbrun::hosts();
  std::lock_guard<std::mutex> hold(table.mutex);
  if (entry == nullptr) {
    table.entries.erase(task);
  } else {
    table.entries[task] = entry;
  }
}
