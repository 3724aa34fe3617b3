// The resource-script parser on small scripts: each statement kind, and faults reported with
// their line instead of a crash.
#include "platform/rc/script.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "kordin_win.h"

namespace kordin::rc {
namespace {

// Feeds small resource scripts to parse_resource_script and compares the resulting tables, menus,
// dialogs, accelerators and icons with values worked out by hand. Sound scripts go through
// parse_ok, which reports a parse error and hands over the script; faulty ones are parsed directly
// so that the error's line and message can be checked. Files a script names come from a reader
// callback, so the tests need no files on disk. The last test cuts one script at successive
// lengths and accepts either a result or an error with a plausible line.
constexpr DWORD kChild = 0x40000000;
constexpr DWORD kVisible = 0x10000000;
constexpr DWORD kPopup = 0x80000000;
// Contains the bit of kBorder as well, so a style with a caption bar also tests true for a border.
constexpr DWORD kCaption = 0x00C00000;
constexpr DWORD kBorder = 0x00800000;
constexpr DWORD kSysMenu = 0x00080000;
constexpr DWORD kGroup = 0x00020000;
constexpr DWORD kTabStop = 0x00010000;
constexpr DWORD kModalFrame = 0x80;
constexpr DWORD kSetFont = 0x40;

ResourceScript parse_ok(std::string_view text, const ScriptFileReader& reader = nullptr) {
  ScriptParse parsed = parse_resource_script(text, reader);
  // The message is evaluated only when the check fails, so `error` is not read after a successful
  // parse. EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_TRUE(parsed.ok()) << parsed.error->to_string();
  // A member of a local is not moved on return by itself; without std::move the whole script would
  // be copied.
  return std::move(parsed.script);
}

// ---- STRINGTABLE ----

TEST(ResourceScript, StringTableFormsAndComments) {
  const ResourceScript script = parse_ok(
      "\xEF\xBB\xBF// a byte-order mark, then comments\n"
      "STRINGTABLE DISCARDABLE\n"
      "BEGIN\n"
      "  1, \"one\"   /* a block\n comment */\n"
      "  2 \"two\"    // no comma\n"
      "  0x10, \"hex\"\n"
      "  IDCANCEL + 100, \"named\"\n"
      "  5, \"joined \" \"text\"\n"
      "END\n"
      "STRINGTABLE { 3, L\"wide\" }\n");
  // Both tables land in one map ordered by number, whatever their order in the text. 0x10 is 16,
  // and IDCANCEL is 2, so IDCANCEL + 100 gives 102.
  const std::map<UINT, std::string> expected = {
      {1, "one"}, {2, "two"}, {3, "wide"}, {5, "joined text"}, {16, "hex"}, {102, "named"}};
  EXPECT_EQ(script.strings, expected);
}

TEST(ResourceScript, StringEscapes) {
  struct Case {
    const char* literal;
    const char* text;
  };
  // The raw literals keep their backslashes, so the parser has to decode them, while the expected
  // texts are decoded by C++. For example, \101 is octal for 65, "A", and \x42 is 66, "B".
  const Case cases[] = {
      {R"("say ""hi""")", "say \"hi\""},
      {R"("a\nb\tc")", "a\nb\tc"},
      {R"("back\\slash \"q\"")", "back\\slash \"q\""},
      {R"("\101\x42")", "AB"},
      {R"("caf\xe9")", "caf\xC3\xA9"},       // Windows-1252 é, kept as UTF-8
      {R"("\x80uro")", "\xE2\x82\xAC" "uro"},  // 0x80 is the euro sign in Windows-1252
      {"\"Öffnen ¿\"", "Öffnen ¿"},           // UTF-8 passes through
  };
  for (const Case& c : cases) {
    const ResourceScript script =
        parse_ok(std::string("STRINGTABLE BEGIN 1, ") + c.literal + " END");
    // at() throws when string 1 is missing, which fails the test instead of adding an empty entry.
    EXPECT_EQ(script.strings.at(1), c.text) << c.literal;
  }
}

// ---- MENU ----

TEST(ResourceScript, MenuWithPopupsSeparatorsAndOptions) {
  const ResourceScript script = parse_ok(R"(
BrowseMenu MENU
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Open...\tCtrl+O", 101
    MENUITEM "&Print", 102, GRAYED, CHECKED
    MENUITEM SEPARATOR
    POPUP "&Recent" { MENUITEM "One", 110 INACTIVE }
  END
  MENUITEM "&Help", 200, HELP
END
)");
  ASSERT_EQ(script.menus.size(), 1u);
  const MenuTemplate& menu = script.menus[0];
  // Names compare without regard to case, so the script's BrowseMenu matches.
  EXPECT_EQ(menu.id, resource_name("browsemenu"));
  EXPECT_EQ(menu.line, 2);
  ASSERT_EQ(menu.items.size(), 2u);

  const MenuItem& file = menu.items[0];
  EXPECT_TRUE(file.is_popup());
  EXPECT_EQ(mnemonic_of(file.text), "F");
  // The separator and the nested popup count as items, next to the two commands.
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(file.items[0].text, "&Open...\tCtrl+O");
  EXPECT_EQ(file.items[0].id, 101u);
  EXPECT_EQ(file.items[0].flags, 0u);
  EXPECT_EQ(file.items[1].flags, kMenuGrayed | kMenuChecked);
  EXPECT_TRUE(file.items[2].is_separator());
  EXPECT_EQ(file.items[3].flags, kMenuPopup);
  ASSERT_EQ(file.items[3].items.size(), 1u);
  // INACTIVE is accepted although no comma stands before it in the script.
  EXPECT_EQ(file.items[3].items[0].flags, kMenuDisabled);

  EXPECT_EQ(menu.items[1].id, 200u);
  EXPECT_EQ(menu.items[1].flags, kMenuHelp);
}

TEST(ResourceScript, Mnemonics) {
  EXPECT_EQ(mnemonic_of("&File"), "F");
  EXPECT_EQ(mnemonic_of("Save &as"), "a");
  // A doubled ampersand is a literal one and is skipped as a pair, so the mark before "Chips" is
  // the one that counts.
  EXPECT_EQ(mnemonic_of("Fish && &Chips"), "C");
  // The mnemonic is a whole UTF-8 character, here two bytes. The literal is split because the "f"
  // that follows would otherwise be read as part of the hex escape.
  EXPECT_EQ(mnemonic_of("&\xC3\x96" "ffnen"), "\xC3\x96");
  EXPECT_EQ(mnemonic_of("None && none"), "");
  // A mark with nothing after it gives an empty mnemonic.
  EXPECT_EQ(mnemonic_of("Trailing &"), "");
}

// ---- DIALOG ----

TEST(ResourceScript, DialogHeaderAndControls) {
  const ResourceScript script = parse_ok(R"(
297 DIALOG 20, 30, 180, 70
STYLE DS_MODALFRAME | WS_POPUP
CAPTION "Retry"
FONT 8, "Helv"
BEGIN
  ICON IDI_QUESTION, -1, 8, 8
  LTEXT "File in use.", IDC_STATIC, 30, 8, 140, 20
  CTEXT "&Wait", 5, 30, 30, 40, 8, NOT WS_GROUP
  EDITTEXT 10, 30, 40, 100, 12, ES_AUTOHSCROLL
  DEFPUSHBUTTON "&Retry", IDOK, 30, 52, 40, 14
  PUSHBUTTON "Cancel", IDCANCEL, 80, 52, 40, 14, NOT WS_TABSTOP | WS_GROUP
  CONTROL "Gauge", 20, "Kordin_Gauge", WS_BORDER, 10, 60, 160, 6
  CONTROL "", 21, SCROLLBAR, SBS_VERT, 170, 0, 10, 70, WS_EX_NOPARENTNOTIFY
END
)");
  ASSERT_EQ(script.dialogs.size(), 1u);
  const DialogTemplate& dialog = script.dialogs[0];
  EXPECT_EQ(dialog.id, resource_number(297));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{dialog.x, dialog.y, dialog.cx, dialog.cy}), (std::array{20, 30, 180, 70}));
  // CAPTION brings the caption bar, FONT the font flag.
  EXPECT_EQ(dialog.style, kModalFrame | kPopup | kCaption | kSetFont);
  EXPECT_EQ(dialog.caption, "Retry");
  EXPECT_EQ(dialog.font_size, 8);
  EXPECT_EQ(dialog.font_name, "Helv");

  struct Expected {
    const char* class_name;
    const char* text;
    UINT id;
    DWORD style;
    DWORD ex_style;
    std::array<int, 4> frame;
  };
  // Control types bring styles of their own: LTEXT a group, EDITTEXT a border and tab stop, push
  // buttons a tab stop. NOT removes just the constant after it, so "NOT WS_TABSTOP | WS_GROUP" on
  // Cancel drops the tab stop and adds a group. An id of -1 is kept in 16 bits as 0xFFFF, and an
  // ICON without a size gets 0 by 0.
  const Expected expected[] = {
      {"STATIC", "IDI_QUESTION", 0xFFFF, kChild | kVisible | 0x3, 0, {8, 8, 0, 0}},
      {"STATIC", "File in use.", 0xFFFF, kChild | kVisible | kGroup, 0, {30, 8, 140, 20}},
      {"STATIC", "&Wait", 5, kChild | kVisible | 0x1, 0, {30, 30, 40, 8}},
      {"EDIT", "", 10, kChild | kVisible | kBorder | kTabStop | 0x80, 0, {30, 40, 100, 12}},
      {"BUTTON", "&Retry", 1, kChild | kVisible | kTabStop | 0x1, 0, {30, 52, 40, 14}},
      {"BUTTON", "Cancel", 2, kChild | kVisible | kGroup, 0, {80, 52, 40, 14}},
      {"Kordin_Gauge", "Gauge", 20, kChild | kVisible | kBorder, 0, {10, 60, 160, 6}},
      {"SCROLLBAR", "", 21, kChild | kVisible | 0x1, 0x4, {170, 0, 10, 70}},
  };
  // Must stop the test on a mismatch, because the loop indexes both lists up to the expected
  // count.
  ASSERT_EQ(dialog.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DialogControl& control = dialog.controls[i];
    const Expected& want = expected[i];
    EXPECT_EQ(control.class_name, want.class_name) << i;
    EXPECT_EQ(control.text, want.text) << i;
    EXPECT_EQ(control.id, want.id) << i;
    EXPECT_EQ(control.style, want.style) << std::hex << i;
    EXPECT_EQ(control.ex_style, want.ex_style) << i;
    EXPECT_EQ((std::array{control.x, control.y, control.cx, control.cy}), want.frame) << i;
  }
}

TEST(ResourceScript, DialogWithoutStyleGetsThePopupDefault) {
  const ResourceScript script = parse_ok("Stats DIALOG 0, 0, 100, 50 MENU StatsMenu { }");
  ASSERT_EQ(script.dialogs.size(), 1u);
  // No FONT and no CAPTION in the script, so neither of their flags is added to the default.
  EXPECT_EQ(script.dialogs[0].style, kPopup | kBorder | kSysMenu);
  EXPECT_EQ(script.dialogs[0].menu, resource_name("STATSMENU"));
  EXPECT_TRUE(script.dialogs[0].controls.empty());
}

// ---- ACCELERATORS ----

TEST(ResourceScript, Accelerators) {
  const ResourceScript script = parse_ok(R"(
BrowseKeys ACCELERATORS
BEGIN
  "^C", 101
  "a", 102
  "a", 103, VIRTKEY
  VK_F1, 104, VIRTKEY, SHIFT, CONTROL
  65, 105, ASCII, ALT
  VK_DELETE, 106, VIRTKEY, NOINVERT
END
)");
  ASSERT_EQ(script.accelerators.size(), 1u);
  struct Expected {
    BYTE flags;
    WORD key;
    WORD command;
  };
  // "^C" becomes the control character 67 - 64 = 3. With VIRTKEY the letter "a" is stored as "A",
  // since virtual-key codes for letters are the capitals; without it the case is kept. ASCII sets
  // no flag, and ALT may go with it.
  const Expected expected[] = {
      {0, 3, 101},
      {0, 'a', 102},
      {kAccelVirtKey, 'A', 103},
      {kAccelVirtKey | kAccelShift | kAccelControl, 0x70, 104},
      {kAccelAlt, 'A', 105},
      {kAccelVirtKey | kAccelNoInvert, 0x2E, 106},
  };
  const auto& entries = script.accelerators[0].entries;
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].flags, expected[i].flags) << i;
    EXPECT_EQ(entries[i].key, expected[i].key) << i;
    EXPECT_EQ(entries[i].command, expected[i].command) << i;
  }
}

// ---- ICON ----

// A one-image icon file: header, directory entry, 4 image bytes.
std::string tiny_icon() {
  // The length is given because the text starts with a NUL, where a plain C string would end.
  // Header 6 + directory entry 16 + image 4 = 26 bytes, which puts the image at offset 22, or
  // 0x16.
  return std::string("\0\0\1\0\1\0"                     // icon, one image
                     "\x20\x10\x10\0\1\0\4\0"           // 32x16, 16 colours, 1 plane, 4 bits
                     "\4\0\0\0\x16\0\0\0"               // 4 bytes at offset 22
                     "DIB!",
                     26);
}

TEST(ResourceScript, IconFromFileAndInline) {
  const ScriptFileReader reader = [](std::string_view name) -> std::optional<std::string> {
    if (name == "kordin.ico") return tiny_icon();
    return std::nullopt;
  };
  const ResourceScript script = parse_ok(
      "KordinIcon ICON \"kordin.ico\"\n"
      "2 ICON BEGIN '00 00 01 00 01 00' '20 10 10 00 01 00 04 00'\n"
      "             '04 00 00 00 16 00 00 00 44 49 42 21' END\n",
      reader);
  ASSERT_EQ(script.icons.size(), 2u);
  for (const IconResource& icon : script.icons) {
    // `bytes` holds the complete icon file, while an image's `bits` below holds just its own part.
    EXPECT_EQ(icon.bytes, tiny_icon()) << icon.id.to_string();
    ASSERT_EQ(icon.images.size(), 1u);
    EXPECT_EQ(icon.images[0].width, 32);
    EXPECT_EQ(icon.images[0].height, 16);
    EXPECT_EQ(icon.images[0].color_count, 16);
    EXPECT_EQ(icon.images[0].bit_count, 4);
    EXPECT_EQ(icon.images[0].bits, "DIB!");
  }
  EXPECT_EQ(script.icons[0].file_name, "kordin.ico");
  EXPECT_EQ(script.icons[1].id, resource_number(2));
}

TEST(ResourceScript, BrokenIconFilesAreRefused) {
  std::string why;
  std::vector<IconImage> images;
  std::string outside = tiny_icon();
  // Byte 14 is the low byte of the image size: 6 for the header plus 8 into the entry. The size
  // becomes 64, and 22 + 64 = 86 is past the 26 bytes there are.
  outside[14] = '\x40';  // image size past the end of the file
  // In order: an empty file, type 2 instead of 1, an image count of zero, a directory entry cut
  // short at byte 20 of 22, and the oversized image.
  for (const std::string& bytes : {std::string(), std::string("\0\0\2\0\1\0", 6),
                                   std::string("\0\0\1\0\0\0", 6), tiny_icon().substr(0, 20),
                                   outside}) {
    EXPECT_FALSE(decode_icon_file(bytes, images, why)) << bytes.size();
    EXPECT_FALSE(why.empty());
  }
  // The unchanged icon must still decode into the same outputs after the refusals, which shows the
  // cases above fail for their damage alone.
  EXPECT_TRUE(decode_icon_file(tiny_icon(), images, why)) << why;
}

// ---- names ----

TEST(ResourceScript, ResourceNames) {
  EXPECT_EQ(resource_name("#297"), resource_number(297));
  EXPECT_EQ(resource_name("browseMenu"), resource_name("BROWSEMENU"));
  // A "#" followed by anything but a number that fits 16 bits stays a name: "#29x" has a letter,
  // and 70000 is above 65535.
  EXPECT_FALSE(resource_name("#29x").is_number());
  EXPECT_FALSE(resource_name("#70000").is_number());
  EXPECT_EQ(resource_number(297).to_string(), "297");
}

// ---- faults ----

TEST(ResourceScript, FaultsNameTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;  // a part of the message
  };
  const Case cases[] = {
      {"STRINGTABLE\nBEGIN\n 1, \"open\nEND", 3, "unterminated string"},
      {"STRINGTABLE\nBEGIN\n 1, \"a\"\n", 4, "expected END"},
      {"STRINGTABLE BEGIN\n 1, \"a\\q\" END", 2, "unknown escape"},
      {"STRINGTABLE BEGIN\n\n WS_NOSUCH, \"a\" END", 3, "unknown constant WS_NOSUCH"},
      {"STRINGTABLE BEGIN 1, \"a\"\n 1, \"b\" END", 2, "defined twice (first at line 1)"},
      {"STRINGTABLE BEGIN 70000, \"a\" END", 1, "out of range"},
      {"STRINGTABLE BEGIN 1, \"caf\xE9\" END", 1, "not valid UTF-8"},
      {"STRINGTABLE BEGIN 1, 2 END", 1, "expected a string"},
      {"STRINGTABLE BEGIN 99999999999, \"a\" END", 1, "number too large"},
      {"\n#define IDOK 1\n", 2, "preprocessor"},
      {"/* open\n\n", 1, "unterminated comment"},
      {"X\nFOO BEGIN END", 2, "unknown resource type FOO"},
      {"M MENU BEGIN\n MENUITEM \"a\", 1, BOLD\nEND", 2, "unknown menu option"},
      {"M MENU BEGIN\n LTEXT \"a\", 1\nEND", 2, "expected MENUITEM, POPUP or END"},
      {"M MENU {}\nM MENU {}", 2, "MENU M is defined twice"},
      {"D DIALOG 0, 0, 10\nBEGIN END", 2, "expected ','"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n BUTTON 1, 0, 0, 1, 1\nEND", 3, "control statement"},
      {"D DIALOG 0, 0, 10, 10 { CONTROL \"\", 1, WIDGET, 0, 0, 0, 1, 1 }", 1, "control class"},
      {"D DIALOG 0, 0, 99999, 10 {}", 1, "coordinate 99999 out of range"},
      {"A ACCELERATORS BEGIN\n \"a\", 1, SHIFT\nEND", 2, "need VIRTKEY"},
      {"A ACCELERATORS BEGIN\n \"^C\", 1, VIRTKEY\nEND", 2, "cannot be VIRTKEY"},
      {"A ACCELERATORS BEGIN\n \"ab\", 1\nEND", 2, "one character"},
      {"I ICON \"missing.ico\"", 1, "icon file missing.ico not found"},
      {"I ICON BEGIN\n '00 00 02 00' END", 1, "not an icon file"},
      {"I ICON BEGIN\n '0 1 2' END", 2, "odd number of digits"},
  };
  for (const Case& c : cases) {
    // Without a reader no file can be found, which is what the missing.ico case relies on.
    const ScriptParse parsed = parse_resource_script(c.script);
    // Ends the test on an unexpected success, as the checks below read `error`.
    ASSERT_FALSE(parsed.ok()) << c.script;
    EXPECT_EQ(parsed.error->line, c.line) << c.script << "\n" << parsed.error->to_string();
    EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
        << c.script << "\n" << parsed.error->to_string();
    // What was read before the fault is dropped too: in the "defined twice" case string 1 had
    // already been accepted, yet the table comes back empty.
    EXPECT_TRUE(parsed.script.strings.empty() && parsed.script.menus.empty());
  }
}

// Every cut of a sound script either parses or names a line inside it; none crashes.
TEST(ResourceScript, EveryTruncationFailsCleanly) {
  const std::string script = R"(STRINGTABLE BEGIN 1, "a ""b"" \x41" END
M MENU BEGIN POPUP "&F" BEGIN MENUITEM "&O", 1, GRAYED MENUITEM SEPARATOR END END
D DIALOG 0, 0, 10, 10 STYLE WS_POPUP | NOT WS_BORDER CAPTION "c" FONT 8, "f"
BEGIN LTEXT "t", -1, 0, 0, 5, 5 CONTROL "x", 2, BUTTON, BS_PUSHBUTTON, 0, 0, 5, 5, 0 END
A ACCELERATORS { "^C", 1 VK_F1, 2, VIRTKEY, ALT }
I ICON BEGIN '00 00 01 00 01 00 20 10 10 00 01 00 04 00 04 00 00 00 16 00 00 00 44 49 42 21' END
)";
  // Shows the uncut script is sound, so errors in the loop come from the cutting. The loop itself
  // stops one character short of the full length.
  ASSERT_TRUE(parse_resource_script(script).ok());
  for (std::size_t length = 0; length < script.size(); ++length) {
    const ScriptParse parsed = parse_resource_script(std::string_view(script).substr(0, length));
    // Success is fine as well: a cut that falls between two statements leaves a complete, shorter
    // script.
    if (!parsed.ok()) {
      EXPECT_GE(parsed.error->line, 1) << length;
      // The script has six lines of text, and the line break after the last one begins a seventh.
      EXPECT_LE(parsed.error->line, 7) << length;
    }
  }
}

}  // namespace
}  // namespace kordin::rc
