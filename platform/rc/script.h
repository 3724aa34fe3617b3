// The resource-script parser. A script holds, in the classic form:
//
//   STRINGTABLE BEGIN 620, "File open error" END
//   name MENU BEGIN POPUP "&File" BEGIN MENUITEM "&Open", 101, GRAYED END END
//   297 DIALOG 10, 10, 200, 80 STYLE WS_POPUP | WS_CAPTION CAPTION "Retry" BEGIN ... END
//   name ACCELERATORS BEGIN "^C", 101  VK_F1, 102, VIRTKEY, SHIFT END
//   name ICON "kordin.ico"
//
// BEGIN/END and { } are interchangeable. Numbers are decimal or 0x hex; where a number is
// expected, an expression of numbers and built-in constant names (WS_CHILD, VK_F1, IDOK ...)
// with | + - & ~ NOT and parentheses may stand. The script is UTF-8; string literals take
// "" for a quote and the escapes \n \t \r \a \\ \" \' \ooo \xhh (numeric escapes are
// Windows-1252 codes). The parser never throws: a fault is reported with its line.
#pragma once

#include "platform/rc/resource_types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kordin::rc {

struct ScriptError {
  int line = 0;
  std::string message;

  std::string to_string() const;  // "line 12: expected END"
};

// Reads a file a script names (an icon), or gives nothing when there is no such file.
using ScriptFileReader = std::function<std::optional<std::string>(std::string_view name)>;

struct ScriptParse {
  ResourceScript script;             // what was parsed; empty when `error` is set
  std::optional<ScriptError> error;  // the first fault found

  bool ok() const { return !error.has_value(); }
};

ScriptParse parse_resource_script(std::string_view text,
                                  const ScriptFileReader& read_file = nullptr);

// Splits an icon file into its images. Returns false with the reason in `why` when the bytes
// are not a sound icon file.
bool decode_icon_file(std::string_view bytes, std::vector<IconImage>& images, std::string& why);

}  // namespace kordin::rc
