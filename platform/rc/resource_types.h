// The parsed forms of the library's resources: string tables, menus, dialog templates,
// accelerator tables and icons, as the resource scripts describe them. Texts are UTF-8.
#pragma once

#include "kordin_types.h"
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kordin::rc {

// A resource is named by a 16-bit number or by a name. Names compare without regard to case
// and are kept in upper case.
struct ResourceId {
  UINT number = 0;
  std::string name;  // empty for a numbered resource

  bool is_number() const { return name.empty(); }
  auto operator<=>(const ResourceId&) const = default;
  bool operator==(const ResourceId&) const = default;
  std::string to_string() const;  // "297" or "BROWSEMENU", for messages
};

ResourceId resource_number(UINT number);
// "#297" names the number 297; any other text is upper-cased.
ResourceId resource_name(std::string_view name);

// ---- menus ----

// Menu item flags (the standard MF_ values).
inline constexpr UINT kMenuGrayed = 0x0001;
inline constexpr UINT kMenuDisabled = 0x0002;  // INACTIVE: disabled but drawn normally
inline constexpr UINT kMenuChecked = 0x0008;
inline constexpr UINT kMenuPopup = 0x0010;
inline constexpr UINT kMenuBarBreak = 0x0020;
inline constexpr UINT kMenuBreak = 0x0040;
inline constexpr UINT kMenuSeparator = 0x0800;
inline constexpr UINT kMenuHelp = 0x4000;

struct MenuItem {
  std::string text;  // with its '&' mnemonic marker and any "\t" accelerator text
  UINT id = 0;       // command id; 0 for popups and separators
  UINT flags = 0;
  std::vector<MenuItem> items;  // a popup's items

  bool is_popup() const { return (flags & kMenuPopup) != 0; }
  bool is_separator() const { return (flags & kMenuSeparator) != 0; }
};

struct MenuTemplate {
  ResourceId id;
  std::vector<MenuItem> items;  // the menu bar (or the popup's top level)
  int line = 0;                 // script line of the MENU statement
};

// The mnemonic letter of a menu or control text: the character after the first single '&'
// ("&&" stands for a plain '&'), as UTF-8; empty when there is none.
std::string mnemonic_of(std::string_view text);

// ---- dialogs ----

struct DialogControl {
  std::string class_name;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" ...
  std::string text;        // caption; for an icon control the icon's resource name
  UINT id = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  ResourceId id;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string caption;
  int font_size = 0;  // points; 0 without a FONT statement
  std::string font_name;
  ResourceId menu;          // empty name and number 0: no menu
  std::string class_name;   // empty: the standard dialog class
  std::vector<DialogControl> controls;
  int line = 0;
};

// ---- accelerators ----

// Accelerator flags (the standard F values).
inline constexpr BYTE kAccelVirtKey = 0x01;
inline constexpr BYTE kAccelNoInvert = 0x02;
inline constexpr BYTE kAccelShift = 0x04;
inline constexpr BYTE kAccelControl = 0x08;
inline constexpr BYTE kAccelAlt = 0x10;

struct Accelerator {
  BYTE flags = 0;
  WORD key = 0;  // a virtual-key code with kAccelVirtKey, else a character code
  WORD command = 0;
};

struct AcceleratorTable {
  ResourceId id;
  std::vector<Accelerator> entries;
  int line = 0;
};

// ---- icons ----

// One image of an icon file: its directory entry and its bitmap bytes (a DIB header, the
// colour table, the XOR bitmap and the AND mask).
struct IconImage {
  int width = 0;   // pixels (a directory entry of 0 means 256)
  int height = 0;
  int color_count = 0;  // 0 for 256 colours or more
  int bit_count = 0;
  std::string bits;
};

struct IconResource {
  ResourceId id;
  std::string file_name;  // empty for inline data
  std::string bytes;      // the whole icon file
  std::vector<IconImage> images;
  int line = 0;
};

// ---- one script ----

struct ResourceScript {
  std::map<UINT, std::string> strings;
  std::vector<MenuTemplate> menus;
  std::vector<DialogTemplate> dialogs;
  std::vector<AcceleratorTable> accelerators;
  std::vector<IconResource> icons;
};

}  // namespace kordin::rc
