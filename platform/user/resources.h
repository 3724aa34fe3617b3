// The library's resources: every embedded resource script, parsed once on first use, and the
// calls that hand its parts out. LoadString loads a message text; the window system builds
// LoadMenu, DialogBox, LoadAccelerators and LoadIcon on the find_ accessors. Nothing here
// throws.
#pragma once

#include "kordin_win_menus.h"
#include "platform/rc/resource_types.h"

#include <span>
#include <string>
#include <string_view>

namespace kordin::user {

// Texts, dialogs and menus exist once per language: a language's string resources are the
// English numbers plus its offset (English 0, French 3000, German 6000, Italian 9000, Dutch
// 12000, Spanish 15000 for the language indexes 0, 3, 4, 5, 6 and 7; others count as English).
int language_offset(int language);

// The UTF-8 text of string resource `id`, or null.
const std::string* find_string(UINT id);

// The parsed resource of that name ("#297" names number 297) or number, or null.
const rc::MenuTemplate* find_menu_template(std::string_view name);
const rc::MenuTemplate* find_menu_template(UINT number);
const rc::DialogTemplate* find_dialog(std::string_view name);
const rc::DialogTemplate* find_dialog(UINT number);
const rc::AcceleratorTable* find_accelerators(std::string_view name);
const rc::AcceleratorTable* find_accelerators(UINT number);
const rc::IconResource* find_icon(std::string_view name);
const rc::IconResource* find_icon(UINT number);
// A program's own resources first (AddProgramResources), then the library's.
const rc::MenuTemplate* find_menu_template(HINSTANCE instance, std::string_view name);
const rc::MenuTemplate* find_menu_template(HINSTANCE instance, UINT number);
// Only the program's own icon, or null.
const rc::IconResource* find_program_icon(HINSTANCE instance, std::string_view name);

// What went wrong while the scripts were loaded ("german.rc: line 12: expected END"), empty
// when every script is sound. A broken script contributes nothing; the others still load.
std::span<const std::string> resource_errors();

}  // namespace kordin::user
