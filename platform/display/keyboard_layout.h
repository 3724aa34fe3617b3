// The keyboard layout (United States): which virtual key makes which ANSI character. The
// scripted input types text through it and TranslateMessage turns key presses back into
// characters through it.
#pragma once

namespace kordin::display {

// The key (and whether Shift is needed) that types `c`; false when no key types it.
bool key_for_char(unsigned char c, int& vk, bool& shift);
// The character a key types with the given Shift and Caps Lock state; 0 for none.
unsigned char char_for_key(int vk, bool shift, bool caps_lock);

}  // namespace kordin::display
