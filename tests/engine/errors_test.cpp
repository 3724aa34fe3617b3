// The error routine: message boxes, the error record in both string modes, languages.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "engine/error_numbers.h"
#include "engine/messages.h"
#include "engine/task_settings.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

// Drives the error routine through its two outlets and checks the text that comes out. The fixture
// selects method 1, in which an error stays pending until a fetch takes it, either as a binary
// record or as a short string; method 0 writes a box instead, which is caught from stderr. String
// mode and language are set before the error is raised. Fetching clears the pending error, so a
// second fetch finds nothing.
class ErrorsTest : public EngineTest {
 protected:
  // What a message box showed: without a screen it goes to stderr.
  std::string box_of(void (*action)()) {
    ::testing::internal::CaptureStderr();
    // The action is a plain function pointer, so the lambdas passed in cannot capture; they use
    // literals only.
    action();
    return ::testing::internal::GetCapturedStderr();
  }
};

// Takes exactly `size` bytes, so padding blanks and zeros stay in the result and are compared too.
std::string field(const std::vector<uint8_t>& record, size_t offset, size_t size) {
  return std::string(reinterpret_cast<const char*>(&record[offset]), size);
}

TEST_F(ErrorsTest, RecordModeWithHostStringsPadsWithBlanks) {
  KDSETSTRING(0);
  KDERROR(970, "0");
  const std::vector<uint8_t> record = error_record();
  // 2 bytes of number, 80 of text, 4 for two more numbers, then three texts of 80: 326 in all.
  ASSERT_EQ(record.size(), 326u);
  // The number is stored low byte first: 970 is 0xCA, 0x03, that is 202 + 3 * 256.
  EXPECT_EQ(record[0] | (record[1] << 8), 970);
  std::string text = "Invalid record number";
  text.resize(80, ' ');
  EXPECT_EQ(field(record, engine::kErrorTextOffset, 80), text);
  EXPECT_EQ(record[82] | record[83] | record[84] | record[85], 0);
  EXPECT_EQ(field(record, engine::kErrorTableNameOffset, 80), std::string(80, ' '));
  std::string argument = "0";
  argument.resize(80, ' ');
  EXPECT_EQ(field(record, engine::kErrorArgumentOffset, 80), argument);
  EXPECT_TRUE(error_record().empty()) << "the first fetch clears the pending error";
}

TEST_F(ErrorsTest, RecordModeWithCStringsIsZeroFilledAndNamesTheTable) {
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  KDERROR(944, "NOSUCH");
  const std::vector<uint8_t> record = error_record();
  ASSERT_FALSE(record.empty());
  EXPECT_STREQ(reinterpret_cast<const char*>(&record[2]), "Invalid field name");
  EXPECT_EQ(record[82], 1);
  EXPECT_EQ(record[84], 0) << "no index selected";
  // The table was opened as "cust"; the record holds the name with its extension and in upper
  // case. It is searched for, not compared whole, since the folder may stand before it.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(&record[86])).find("CUST.DBF"),
            std::string::npos);
  EXPECT_STREQ(reinterpret_cast<const char*>(&record[246]), "NOSUCH");
  EXPECT_EQ(record[325], 0);
}

TEST_F(ErrorsTest, TheTextArgumentIsCutTo79) {
  const std::string long_text(200, 'x');
  KDERROR(620, long_text.c_str());
  const std::vector<uint8_t> record = error_record();
  // 79 characters and the closing zero fill the 80 bytes from offset 246 to 325.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[246])), std::string(79, 'x'));
}

TEST_F(ErrorsTest, ErrStringGivesNumberAndText) {
  KDERROR(944, nullptr);
  char buffer[88];
  EXPECT_EQ(KDERRSTRING(buffer), -1);
  EXPECT_STREQ(buffer, "944 Invalid field name");
  EXPECT_EQ(KDERRSTRING(buffer), 0);
}

TEST_F(ErrorsTest, TextsFollowTheTasksLanguage) {
  // The German literal is split after \xD6 because a hex escape would otherwise take in the two
  // letters f that follow.
  const struct { int16_t language; const char* text; } cases[] = {
      {0, "File open error"},
      {3, "Erreur en ouverture de fichier"},
      {4, "Fehler beim \xD6" "ffnen einer Datei"},
      {5, "Errore di apertura file"},
      {6, "Bestand open fout"},
      {7, "Error al abrir archivo"},
  };
  for (const auto& c : cases) {
    KDSETLANGUAGE(c.language);
    KDERROR(620, nullptr);
    char buffer[96];
    // Stops the test on failure, as the buffer has no contents of its own to compare.
    ASSERT_EQ(KDERRSTRING(buffer), -1);
    EXPECT_EQ(std::string(buffer), "620 " + std::string(c.text)) << c.language;
  }
}

// The numbers `pattern` names (its first group) in the file's text.
std::set<int> numbers_in(const std::filesystem::path& file, const std::regex& pattern) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<int> numbers;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
    numbers.insert(std::stoi((*it)[1]));
  }
  return numbers;
}

// Every number the engine can report or ask with: the error numbers and the retry questions,
// and the numbers a layer below the engine (which cannot name the engine's list) keeps for
// itself, read from the sources so that a number added anywhere is walked too.
std::set<int> numbers_the_engine_raises() {
  const std::filesystem::path source = KORDIN_SOURCE_DIR;
  std::set<int> numbers = numbers_in(source / "engine/error_numbers.h", std::regex(R"(kErr\w+ = (\d+))"));
  numbers.merge(numbers_in(source / "engine/retry_prompt.h", std::regex(R"(kRetry\w+ = (\d+))")));
  const std::regex own(R"(constexpr int kErr[A-Z]\w* = (\d+);)");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    const std::string relative = std::filesystem::relative(entry.path(), source).string();
    if (relative.rfind("tests/", 0) == 0 || relative.rfind("build", 0) == 0) continue;
    if (entry.path().extension() == ".cpp") numbers.merge(numbers_in(entry.path(), own));
  }
  return numbers;
}

TEST_F(ErrorsTest, EveryNumberTheEngineRaisesHasATextInEveryLanguage) {
  const std::set<int> numbers = numbers_the_engine_raises();
  ASSERT_GT(numbers.size(), 120u);
  for (const int language : {engine::kEnglish, engine::kFrench, engine::kGerman, engine::kItalian,
                             engine::kDutch, engine::kSpanish}) {
    for (const int number : numbers) {
      // The one English-only message; nothing in the engine reports it.
      if (number == engine::kErrKeyNotUnique && language != engine::kEnglish) continue;
      EXPECT_FALSE(engine::message_text(number, language).empty())
          << number << " has no text in language " << language;
    }
  }
}

TEST_F(ErrorsTest, MessageThatOnlyEnglishHasIsEmptyElsewhere) {
  EXPECT_EQ(engine::message_text(1130, 0), "Key is not unique");
  for (int language : {3, 4, 5, 6, 7}) EXPECT_EQ(engine::message_text(1130, language), "");
}

TEST_F(ErrorsTest, MessageBoxModeShowsPrefixNumberAndText) {
  KDSETERRORMETHOD(0);
  const std::string shown = box_of([] { KDERROR(970, "0"); });
  EXPECT_NE(shown.find("Kordin Error"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Error: 970\nInvalid record number"), std::string::npos) << shown;
  EXPECT_TRUE(error_record().empty()) << "a message box records nothing";
}

TEST_F(ErrorsTest, DutchBoxesDifferOnlyForErrorMsg) {
  KDSETERRORMETHOD(0);
  KDSETLANGUAGE(6);
  EXPECT_NE(box_of([] { KDERROR(620, nullptr); }).find("Error: 620\nBestand open fout"),
            std::string::npos);
  // KDERROR keeps the English word "Error" before the Dutch text; KDERRORMSG translates that word
  // as well.
  EXPECT_NE(box_of([] { KDERRORMSG(620); }).find("Fout: 620\nBestand open fout"),
            std::string::npos);
}

TEST_F(ErrorsTest, NumberZeroShowsQuestionMarks) {
  KDSETERRORMETHOD(0);
  EXPECT_NE(box_of([] { KDERROR(0, nullptr); }).find("Error: 0\n?????"), std::string::npos);
}

TEST_F(ErrorsTest, ErrorMsgShowsABoxWhateverTheMethod) {
  // The fixture's method 1 is still in force here, yet a box appears and no error becomes pending.
  const std::string shown = box_of([] { KDERRORMSG(1409); });
  EXPECT_NE(shown.find("Error: 1409\nNo database currently selected"), std::string::npos);
  EXPECT_TRUE(error_record().empty());
}

}  // namespace
}  // namespace kordin::testing
