// The message texts of the six resource scripts: the English list exactly, a translation of
// every message in every other language, and every text small enough for the engine's
// 81-byte message buffer.
#include "platform/kernel/charset.h"
#include "platform/user/resources.h"
#include "resources/embedded_scripts.h"
#include "platform/rc/script.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kordin::user {
using namespace kordin::rc;
namespace {

// Holds the expected messages as tables and checks the resource scripts against them in two ways.
// Some tests go through load and find_string, which see the strings as the program does; others
// parse the embedded scripts directly, so a number placed in the wrong language's file is noticed.
// The tables are linked by arithmetic: a translation's number is the English number plus its
// language's offset. Scripts hold UTF-8 while loaded texts are Windows-1252, so comparisons
// convert where a text may have accented letters.
struct Message {
  UINT number;
  const char* text;
};

// Every English message, number and text.
const Message kEnglish[] = {
    {110, "Only 1 active browse allowed"},
    {150, "Arithmetic overflow"},
    {200, "Unable to evaluate expression."},
    {230, "Logical values ynYNtfTF only allowed."},
    {290, "Cannot access specified print driver"},
    {302, "Close active join links before closing this window"},
    {305, "Active browse tables. kdCloseAll illegal."},
    {340, "Create database error"},
    {420, "Dialog box in use!"},
    {501, "Cannot edit result of expression."},
    {502, "Cannot edit memo with onscreen editor"},
    {503, "Field Edit allowed on data windows only."},
    {504, "Field Edit not allowed on joined windows."},
    {505, "Only one active field edit allowed."},
    {530, "Error in printer setup"},
    {550, "Expression length error"},
    {555, "Expression too long"},
    {560, "Expression type check error"},
    {600, "File creation error"},
    {605, "File name or path invalid"},
    {610, "File lock error"},
    {620, "File open error"},
    {625, "File positioning error"},
    {640, "File read error"},
    {670, "File unlock error"},
    {680, "File write error"},
    {690, "Field replace type mismatch"},
    {694, "Cannot open the table to append from"},
    {900, "Incomplete expression"},
    {904, "Index close error"},
    {908, "Index corrupted"},
    {912, "Index key does not exist"},
    {914, "Out of memory in index sort"},
    {918, "Internal index invalid key pointer"},
    {920, "Internal index block size error"},
    {922, "Internal index node position error"},
    {924, "Internal index read error"},
    {926, "Internal index root seek error"},
    {928, "Internal index skip error"},
    {930, "Internal index leaf size error"},
    {932, "Invalid record number. Record not written!"},
    {934, "File has zero length"},
    {935, "Invalid column index"},
    {936, "Invalid date"},
    {938, "Invalid dbf select area"},
    {940, "Invalid number of delimiters"},
    {942, "Invalid field number"},
    {944, "Invalid field name"},
    {946, "Invalid Index select area"},
    {948, "Invalid record length"},
    {952, "Invalid memo file name"},
    {953, "Invalid menu index"},
    {954, "Invalid menu level"},
    {955, "Invalid menu type"},
    {956, "Invalid number in expression"},
    {960, "Invalid operator"},
    {964, "Incorrect number of parameters"},
    {970, "Invalid record number"},
    {980, "Invalid seek. No index open."},
    {984, "Invalid select area"},
    {990, "Invalid date format expression"},
    {1000, "No records found that match join key."},
    {1100, "Key does not match expression"},
    {1110, "Key max length exceeded (100 chars)"},
    {1120, "Key must evaluate as a string"},
    {1130, "Key is not unique"},
    {1290, "Maximum submenus exceeded"},
    {1300, "Windows memory allocation error"},
    {1305, "Memory deallocation error"},
    {1307, "Memo max length (32767) exceeded"},
    {1310, "Memo type not supported"},
    {1315, "Memo write error"},
    {1317, "Menu structure error"},
    {1320, "String delimiter missing"},
    {1347, "Must declare menu before kdMenuItem"},
    {1350, "Must declare table before kdTableField"},
    {1400, "Expression must evaluate as Character string."},
    {1406, "Expression must evaluate as logical TRUE or FALSE."},
    {1409, "No database currently selected"},
    {1412, "No browse handles available"},
    {1415, "No index active"},
    {1418, "No records found that pass filter."},
    {1420, "No matching fields to append from"},
    {1422, "Cannot allocate memory for memo edit"},
    {1424, "Edit control out of space."},
    {1430, "Search string not found."},
    {1436, "Not a memo field!"},
    {1442, "Not an NTX format index"},
    {1448, "Not an xBase database"},
    {1450, "Number of columns required"},
    {1454, "Numbers only allowed."},
    {1500, "Out of memory"},
    {1602, "Internal Pack Error"},
    {1620, "Parentheses mismatched in expression"},
    {1630, "Sign must be in first position"},
    {1650, "Printing failed"},
    {1900, "Record skip error"},
    {1950, "Too many params in expression"},
    {1990, "Task closure sequence error"},
    {2002, "Task list overflow!"},
    {2004, "Too many decimals"},
    {2010, "Too many signs"},
    {2050, "Type mismatch"},
    {2100, "Unsupported function in expression"},
    {2120, "User aborted print"},
    {2900, "File in use. Retry Append?"},
    {2901, "To file in use. Retry Append From?"},
    {2902, "From file in use. Retry Append From?"},
    {2903, "File in use. Retry Copy?"},
    {2904, "Index in use. Retry create?"},
    {2905, "File in use. Retry delete?"},
    {2906, "Record in use. Retry read?"},
    {2907, "File locked by another user. Retry lock?"},
    {2908, "Record locked by another user. Retry lock?"},
    {2909, "File locked. Retry pack?"},
    {2910, "File locked. Retry reindex?"},
    {2911, "File in use. Retry skip?"},
    {2912, "File in use. Retry dbf open?"},
    {2913, "File in use. Retry ntx open?"},
    {2914, "Record locked. Retry write?"},
    {2915, "File in use. Retry Zap?"},
    {2916, "File in use. Retry go?"},
    {2917, "File empty. Add records?"},
};

// Translated rows whose wording is fixed.
const Message kFixedTranslations[] = {
    {3620, "Erreur en ouverture de fichier"},
    {6620, "Fehler beim Öffnen einer Datei"},
    {9620, "Errore di apertura file"},
    {12620, "Bestand open fout"},
    {15620, "Error al abrir archivo"},
    {5912, "Fichier en cours d'utilisation. Ré-essayer la commande Dbf Open?"},
    {8912, "Datei in Gebrauch. dbf Öffnen erneut versuchen?"},
    {11912, "File attualmente in uso. Riprovo ad aprire il database?"},
    {14912, "Databankbestand in gebruik. Opnieuw proberen te openen ?"},
    {17912, "Archivo en uso. ¿Tratar de abrir archivo dbf otra vez?"},
};

struct Language {
  const char* script;
  UINT offset;
};

// English numbers run from 110 to 2917, so steps of 3000 keep the languages apart: French ends at
// 5917 and German starts at 6110. An English number of 3000 or more would break into the French
// range.
const Language kTranslations[] = {
    {"french.rc", 3000}, {"german.rc", 6000}, {"italian.rc", 9000},
    {"dutch.rc", 12000}, {"spanish.rc", 15000},
};

// The tests expect its number to be absent from each translation, so 4130, 7130 and so on must not
// exist. Translating it means changing those tests as well.
constexpr UINT kEnglishOnly = 1130;  // "Key is not unique" has no translation
// Room for 80 characters and the terminating zero.
constexpr int kMessageBuffer = 81;

std::string load(UINT id, int size = kMessageBuffer) {
  // Filled with 'x' so that an empty result has to come from LoadString writing a terminator, not
  // from a buffer that was zero to begin with.
  std::vector<char> buffer(static_cast<std::size_t>(size), 'x');
  const int count = LoadString(0, id, buffer.data(), size);
  // The returned count must match the length up to the terminator. A mismatch is reported with the
  // id, but the text is still returned for the caller's own check.
  EXPECT_EQ(std::string(buffer.data()).size(), static_cast<std::size_t>(count)) << id;
  return std::string(buffer.data());
}

TEST(MessageTexts, ScriptsLoadWithoutFaults) {
  // Each loading fault becomes a failure of its own, so one run lists them together.
  for (const std::string& error : resource_errors()) ADD_FAILURE() << error;
  std::set<std::string> scripts;
  for (const auto& file : resources::embedded_files()) {
    if (resources::is_resource_script(file)) scripts.insert(std::string(file.name));
  }
  for (const char* language : {"dutch.rc", "english.rc", "french.rc", "german.rc", "italian.rc",
                               "spanish.rc"}) {
    // The set merges equal names, so this asks whether the script is present. Further scripts are
    // allowed.
    EXPECT_EQ(scripts.count(language), 1u) << language;
  }
}

TEST(MessageTexts, EnglishTextsLoadExactly) {
  for (const Message& message : kEnglish) {
    // The English texts are plain ASCII, the same bytes in UTF-8 and Windows-1252, so no
    // conversion is needed.
    EXPECT_EQ(load(message.number), message.text) << message.number;
  }
}

TEST(MessageTexts, FixedTranslationsLoadExactly) {
  for (const Message& message : kFixedTranslations) {
    // find_string gives the stored UTF-8 text, load the converted copy. Checking both tells a
    // wrong script text from a wrong conversion.
    const std::string* text = find_string(message.number);
    // Has to stop the test here, because the next line dereferences the pointer.
    ASSERT_NE(text, nullptr) << message.number;
    EXPECT_EQ(*text, message.text) << message.number;
    // Loaded in the engine's character set: "Ö" is the single byte 0xD6 and so on.
    EXPECT_EQ(load(message.number), kernel::utf8_to_ansi(message.text)) << message.number;
  }
}

TEST(MessageTexts, EveryMessageIsTranslatedExceptTheEnglishOnlyOne) {
  for (const Language& language : kTranslations) {
    for (const Message& message : kEnglish) {
      const UINT id = message.number + language.offset;
      if (message.number == kEnglishOnly) {
        // Both lookups are checked: the string is not stored at all, and loading its number gives
        // an empty text.
        EXPECT_EQ(find_string(id), nullptr) << id;
        EXPECT_EQ(load(id), "") << id;
      } else {
        EXPECT_NE(load(id), "") << language.script << " lacks " << id;
      }
    }
  }
}

// Each script holds its own language's numbers and nothing but messages the English list has.
TEST(MessageTexts, EachScriptHoldsExactlyItsLanguagesNumbers) {
  // Sets make the comparison independent of the order in which the table and the scripts list
  // their messages.
  std::set<UINT> english;
  for (const Message& message : kEnglish) english.insert(message.number);
  // English joins the list with offset 0, so one loop covers the six scripts.
  std::vector<std::pair<std::string, UINT>> scripts = {{"english.rc", 0}};
  for (const Language& language : kTranslations) scripts.emplace_back(language.script, language.offset);

  for (const auto& [name, offset] : scripts) {
    const auto* file = resources::find_embedded_file(name);
    ASSERT_NE(file, nullptr) << name;
    // No file reader is passed, unlike in the buffer test below, so the numbers found are those
    // written in this script itself.
    const ScriptParse parsed = parse_resource_script(file->bytes);
    ASSERT_TRUE(parsed.ok()) << name << ": " << parsed.error->to_string();
    std::set<UINT> expected;
    for (UINT number : english) {
      // 1130 is expected in the English script alone; 620 is expected as 620 there and as 6620 in
      // the German one.
      if (offset == 0 || number != kEnglishOnly) expected.insert(number + offset);
    }
    std::set<UINT> found;
    for (const auto& [id, text] : parsed.script.strings) found.insert(id);
    // Equality catches both directions: a message missing from the script and a number the English
    // list does not know.
    EXPECT_EQ(found, expected) << name;
  }
}

// The engine loads texts into 81 bytes; a longer text would lose its end. Every character
// must also exist in Windows-1252, or it would turn into '?'.
TEST(MessageTexts, EveryTextFitsTheMessageBufferInWindows1252) {
  const auto files = resources::embedded_files();
  // Lets a script that includes another find it among the embedded files, so nothing is read from
  // disk. An unknown name gives nullopt.
  const ScriptFileReader embedded = [files](std::string_view name) -> std::optional<std::string> {
    for (const auto& file : files) {
      if (file.name == name) return std::string(file.bytes);
    }
    return std::nullopt;
  };
  for (const auto& file : files) {
    if (!resources::is_resource_script(file)) continue;
    const ScriptParse parsed = parse_resource_script(file.bytes, embedded);
    ASSERT_TRUE(parsed.ok()) << file.name;
    for (const auto& [id, text] : parsed.script.strings) {
      const std::string ansi = kernel::utf8_to_ansi(text);
      // Measured after the conversion, since the buffer holds Windows-1252: "Ö" takes two bytes in
      // UTF-8 but counts as one here. 80 is the 81-byte buffer less its terminator.
      EXPECT_LE(ansi.size(), 80u) << id << " \"" << text << "\"";
      // Converting back exposes a lost character: it became '?' on the way out and returns as '?',
      // which no longer equals the original.
      EXPECT_EQ(kernel::ansi_to_utf8(ansi), text) << id << " has a character Windows-1252 lacks";
    }
  }
}

// A translation left in English is a slip; a few texts (names, "Index", "Memo") may match.
TEST(MessageTexts, TranslationsAreNotEnglishCopies) {
  for (const Language& language : kTranslations) {
    // Counted afresh for each language, so the allowance of three is not shared between them.
    int same = 0;
    for (const Message& message : kEnglish) {
      const std::string* text = find_string(message.number + language.offset);
      // The null check is needed because 1130 has no translation. A missing text does not count as
      // a copy; the test for untranslated messages reports it instead.
      if (text != nullptr && *text == message.text) ++same;
    }
    EXPECT_LE(same, 3) << language.script;
  }
}

}  // namespace
}  // namespace kordin::user
