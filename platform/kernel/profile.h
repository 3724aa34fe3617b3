// The Windows profile: one WIN.INI file of sections and keys.
//
// Found through KORDIN_WININI, else $XDG_CONFIG_HOME/kordin/win.ini (~/.config/kordin/win.ini).
// Created with sensible defaults (sections windows, devices, intl) on first use. Every write
// rewrites the whole file atomically (a temporary file in the same folder, then rename), so a
// crash never leaves half a profile. Sections and keys are matched without regard to case.
#pragma once

#include "kordin_win_kernel.h"
#include <string>

namespace kordin::kernel {
// The path of the profile now in use (KORDIN_WININI is read at every call, so tests can point
// each test at its own file).
std::string profile_path();
}  // namespace kordin::kernel
