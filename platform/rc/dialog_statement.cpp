// DIALOG statements of a resource script:
//
//   id DIALOG x, y, cx, cy
//   [STYLE style] [EXSTYLE style] [CAPTION "text"] [FONT size, "face"] [MENU name] [CLASS name]
//   BEGIN
//     CONTROL "text", id, class, style, x, y, cx, cy [, exstyle]
//     LTEXT "text", id, x, y, cx, cy [, style [, exstyle]]       (and the other shorthands)
//     EDITTEXT id, x, y, cx, cy [, style [, exstyle]]
//     ICON name, id, x, y [, cx, cy [, style [, exstyle]]]
//   END
//
// A shorthand's style amends its default: "NOT WS_TABSTOP" removes a default bit.
#include "platform/rc/parser.h"

namespace kordin::rc {
namespace {

constexpr DWORD kChildVisible = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
constexpr DWORD kGroup = 0x00020000;                      // WS_GROUP
constexpr DWORD kTabStop = 0x00010000;                    // WS_TABSTOP
constexpr DWORD kBorder = 0x00800000;                     // WS_BORDER
constexpr DWORD kCaption = 0x00C00000;                    // WS_CAPTION
constexpr DWORD kDefaultDialogStyle = 0x80000000 | kBorder | 0x00080000;  // popup, border, sysmenu
constexpr DWORD kSetFont = 0x40;                          // DS_SETFONT

struct Shorthand {
  std::string_view keyword;
  std::string_view class_name;
  DWORD style;     // besides WS_CHILD | WS_VISIBLE
  bool has_text;
};

constexpr Shorthand kShorthands[] = {
    {"LTEXT", "STATIC", 0x0 | kGroup, true},  // SS_LEFT
    {"CTEXT", "STATIC", 0x1 | kGroup, true},  // SS_CENTER
    {"RTEXT", "STATIC", 0x2 | kGroup, true},  // SS_RIGHT
    {"PUSHBUTTON", "BUTTON", 0x0 | kTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x1 | kTabStop, true},
    {"CHECKBOX", "BUTTON", 0x2 | kTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x3 | kTabStop, true},
    {"RADIOBUTTON", "BUTTON", 0x4, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x9, true},
    {"GROUPBOX", "BUTTON", 0x7, true},
    {"EDITTEXT", "EDIT", 0x0 | kBorder | kTabStop, false},     // ES_LEFT
    {"LISTBOX", "LISTBOX", 0x1 | kBorder, false},             // LBS_NOTIFY
    {"COMBOBOX", "COMBOBOX", 0x1 | kTabStop, false},          // CBS_SIMPLE
    {"SCROLLBAR", "SCROLLBAR", 0x0, false},                   // SBS_HORZ
};

constexpr DWORD kIconStyle = 0x3;  // SS_ICON

constexpr std::string_view kControlClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX",
                                                "SCROLLBAR", "COMBOBOX"};

}  // namespace

void ScriptParser::dialog(const ResourceId& id, int line) {
  check_unique(dialog_lines_, id, "DIALOG", line);
  skip_memory_options();
  DialogTemplate dialog;
  dialog.id = id;
  dialog.line = line;
  dialog.x = coordinate();
  expect_punct(',');
  dialog.y = coordinate();
  expect_punct(',');
  dialog.cx = coordinate();
  expect_punct(',');
  dialog.cy = coordinate();
  dialog_options(dialog);
  expect_begin();
  while (!accept_end()) {
    if (peek().kind == TokenKind::kEnd) fail_expected("END");
    dialog.controls.push_back(dialog_control());
  }
  script_.dialogs.push_back(std::move(dialog));
}

// The statements between the size and BEGIN.
void ScriptParser::dialog_options(DialogTemplate& dialog) {
  bool styled = false;
  while (!at_begin()) {
    if (accept_name("STYLE")) {
      dialog.style = style(0);
      styled = true;
    } else if (accept_name("EXSTYLE")) {
      dialog.ex_style = style(0);
    } else if (accept_name("CAPTION")) {
      dialog.caption = expect_string();
    } else if (accept_name("FONT")) {
      dialog.font_size = static_cast<int>(expression_in(1, 0x7FFF, "font size"));
      expect_punct(',');
      dialog.font_name = expect_string();
    } else if (accept_name("MENU")) {
      dialog.menu = resource_id();
    } else if (accept_name("CLASS")) {
      dialog.class_name = peek().kind == TokenKind::kString ? expect_string() : resource_id().name;
    } else {
      fail_expected("BEGIN or a dialog option");
    }
  }
  if (!styled) dialog.style = kDefaultDialogStyle;
  if (!dialog.caption.empty()) dialog.style |= kCaption;
  if (dialog.font_size != 0) dialog.style |= kSetFont;
}

DialogControl ScriptParser::dialog_control() {
  if (accept_name("CONTROL")) return generic_control();
  DialogControl control;
  if (accept_name("ICON")) {
    control.class_name = "STATIC";
    control.text = resource_id().to_string();
    expect_punct(',');
    control_frame(control, kChildVisible | kIconStyle, true);
    return control;
  }
  for (const Shorthand& shorthand : kShorthands) {
    if (!accept_name(shorthand.keyword)) continue;
    control.class_name = std::string(shorthand.class_name);
    if (shorthand.has_text) {
      control.text = expect_string();
      expect_punct(',');
    }
    control_frame(control, kChildVisible | shorthand.style, false);
    return control;
  }
  fail_expected("a control statement or END");
}

// id, x, y, cx, cy [, style [, exstyle]]; an icon may leave out its size.
void ScriptParser::control_frame(DialogControl& control, DWORD base_style, bool size_optional) {
  control.id = control_id();
  expect_punct(',');
  control.x = coordinate();
  expect_punct(',');
  control.y = coordinate();
  control.style = base_style;
  if (size_optional && !peek().is_punct(',')) return;
  expect_punct(',');
  control.cx = coordinate();
  expect_punct(',');
  control.cy = coordinate();
  if (!accept_punct(',')) return;
  control.style = style(base_style);
  if (accept_punct(',')) control.ex_style = style(0);
}

// CONTROL text, id, class, style, x, y, cx, cy [, exstyle]. The text may name an icon by
// number or name; the class is a string or one of the standard class names.
DialogControl ScriptParser::generic_control() {
  DialogControl control;
  control.text = peek().kind == TokenKind::kString ? expect_string() : resource_id().to_string();
  expect_punct(',');
  control.id = control_id();
  expect_punct(',');
  if (peek().kind == TokenKind::kString) {
    control.class_name = expect_string();
  } else {
    const Token& name = peek();
    bool known = false;
    for (std::string_view standard : kControlClasses) known = known || name.is_name(standard);
    if (!known) fail_expected("a control class");
    control.class_name = next().text;
  }
  expect_punct(',');
  control.style = style(kChildVisible);
  expect_punct(',');
  control.x = coordinate();
  expect_punct(',');
  control.y = coordinate();
  expect_punct(',');
  control.cx = coordinate();
  expect_punct(',');
  control.cy = coordinate();
  if (accept_punct(',')) control.ex_style = style(0);
  return control;
}

}  // namespace kordin::rc
