// The United States layout: virtual keys and the characters they type.
#include "platform/display/keyboard_layout.h"

#include <cstring>

namespace kordin::display {
namespace {

// Translates between keys and characters through one table for both directions; letters are worked
// out by arithmetic, because a letter's virtual key equals its capital's character code.
// key_for_char takes the first row that matches, so row order matters there.
struct KeyChars {
  int vk;
  char plain, shifted;
};

// Keys other than letters; VK_OEM_* codes are the standard ones of this layout.
constexpr KeyChars kKeys[] = {
    {'0', '0', ')'},  {'1', '1', '!'},  {'2', '2', '@'},  {'3', '3', '#'},  {'4', '4', '$'},
    {'5', '5', '%'},  {'6', '6', '^'},  {'7', '7', '&'},  {'8', '8', '*'},  {'9', '9', '('},
    {0x20, ' ', ' '}, {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'},
    {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0x08, '\b', '\b'}, {0x09, '\t', '\t'},
    {0x0D, '\r', '\r'}, {0x1B, 0x1B, 0x1B},
    {0x60, '0', '0'}, {0x61, '1', '1'}, {0x62, '2', '2'}, {0x63, '3', '3'}, {0x64, '4', '4'},
    {0x65, '5', '5'}, {0x66, '6', '6'}, {0x67, '7', '7'}, {0x68, '8', '8'}, {0x69, '9', '9'},
    {0x6A, '*', '*'}, {0x6B, '+', '+'}, {0x6D, '-', '-'}, {0x6E, '.', '.'}, {0x6F, '/', '/'},
};

}  // namespace

bool key_for_char(unsigned char c, int& vk, bool& shift) {
  if (c >= 'a' && c <= 'z') {
    // For 'c' this gives 99 - 97 + 65 = 67, the code of 'C'.
    vk = c - 'a' + 'A';
    shift = false;
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    vk = c;
    shift = true;
    return true;
  }
  for (const auto& k : kKeys) {
    if (k.vk >= 0x60 && k.vk <= 0x6F) continue;  // the keypad duplicates the main keys
    // The plain column is tried first, so a row with the same character in both, such as space or
    // Tab, is typed without Shift.
    if (static_cast<unsigned char>(k.plain) == c) {
      vk = k.vk;
      shift = false;
      return true;
    }
    if (static_cast<unsigned char>(k.shifted) == c) {
      vk = k.vk;
      shift = true;
      return true;
    }
  }
  return false;
}

unsigned char char_for_key(int vk, bool shift, bool caps_lock) {
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel out: with both on, the letter is lower case.
    const bool upper = shift != caps_lock;
    return static_cast<unsigned char>(upper ? vk : vk - 'A' + 'a');
  }
  // Caps Lock has no effect here, and keypad rows do count: 0x61 gives '1'.
  for (const auto& k : kKeys)
    if (k.vk == vk) return static_cast<unsigned char>(shift ? k.shifted : k.plain);
  return 0;
}

}  // namespace kordin::display
