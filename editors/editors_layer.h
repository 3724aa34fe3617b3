// What the editors set up when the library is loaded.
#pragma once

namespace kordin::editors {

// Keeps the system's grey-text colour as it was at library start (KDCTLGRAYRESET puts it back).
void install_editors_layer();

}  // namespace kordin::editors
