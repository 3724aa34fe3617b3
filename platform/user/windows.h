// The window system as the engine uses it: the Windows calls of include/kordin_win.h
// (windows, messages, dialogs, message boxes, device contexts) and the platform's own
// additions for tests and for the unattended rule (platform/user/system.h).
#pragma once

#include "kordin_types.h"
#include "platform/user/system.h"
