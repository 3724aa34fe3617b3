// The host run-time's service entry.
//
// A host (a Visual Basic style run time, or any program that wants its own string objects)
// registers one service entry for its task; the engine calls it with a function code and up to
// two arguments. Without a registered entry, string results come back as C strings, no error
// is raised in the host and controls have no windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kordin_win_kernel.h"

namespace kordin::vbrun {

// The function codes the engine calls.
enum ServiceCode : uint16_t {
  kVersion = 188,          // () -> version number
  kMakeStringOld = 80,     // (bytes, count) -> string handle; versions up to 256
  kMakeString = 316,       // (bytes, count) -> string handle; versions above 256
  kSetErrorText = 148,     // (error number, caption text)
  kRaiseError = 340,       // (error number)
  kControlWindow = 44,     // (control handle) -> window handle or 0
  kWindowControl = 100,    // (window handle) -> nonzero for a control's window
  kRelatedControl = 236,   // (control handle, 4097 form / 4096 container) -> control or 0
  kControlRectangle = 252, // (control handle, RECT16 *) -> fills the rectangle
};

// The error number raised in the host.
constexpr int kHostErrorNumber = 20000;

// True when the calling task has registered a service entry.
bool host_registered();
// The host's version: 256 when it registers none of its own (code 188 answers 0).
uint16_t host_version();
// A host string holding a copy of `count` bytes (code 80 or 316 by version); 0 when no host.
uintptr_t make_host_string(const char* bytes, size_t count);
// Codes 148 then 340, only when a host is registered and its version is above 256.
void raise_host_error(const char* caption);
// Code 44: the window of a control, 0 when it has none or no host is registered.
HWND control_window(int32_t control);
// Code 100: whether a window belongs to a control.
bool window_is_control(HWND window);
// Code 236.
int32_t related_control(int32_t control, uint16_t selector);
// Code 252; false when no host is registered.
bool control_rectangle(int32_t control, RECT16* rectangle);

// Forgets every task's entry (tests).
void reset_hosts_for_tests();

}  // namespace kordin::vbrun
