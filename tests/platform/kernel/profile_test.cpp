// The profile on a real WIN.INI file in a folder of its own per test.
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scoped_env.h"

namespace kordin::kernel {
namespace {

namespace fs = std::filesystem;

// Runs the profile functions against a real win.ini in a fresh temporary folder, found through the
// KORDIN_WININI variable that SetUp sets. A test usually lays down exact bytes with write_file,
// calls the API, and then compares either single answers through get or the whole text through
// file_text. The file does not exist until a test or a profile write creates it, which the test of
// the defaults depends on. TearDown deletes the folder with all its contents.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kordin-profile-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and
    // `pattern` holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ / "win.ini";
    profile_.set(path_.string());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the next profile call.
  void write_file(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string file_text() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Answers longer than 255 characters would be cut here; tests of cutting use buffers of their
  // own.
  std::string get(const char* section, const char* key, const char* fallback = "none") {
    char buffer[256];
    GetProfileString(section, key, fallback, buffer, sizeof buffer);
    return buffer;
  }

  kordin::testing::ScopedEnv profile_{"KORDIN_WININI"};
  fs::path folder_;
  fs::path path_;
};

// Reads answer with the defaults and make no file; the first write makes it, defaults kept.
TEST_F(Profile, DefaultsAnswerUntilTheFirstWriteMakesTheFile) {
  EXPECT_EQ(profile_path(), path_.string());
  // The built-in default 0 wins over the caller's 9. Likewise `device` below is known with an
  // empty value, so it answers "" and not "none"; an unknown key falls back to the caller's text.
  EXPECT_EQ(GetProfileInt("kordin", "kdlanguage", 9), 0u);
  EXPECT_EQ(get("intl", "sDecimal"), ".");
  EXPECT_EQ(get("windows", "device"), "");
  EXPECT_EQ(get("devices", "anything"), "none");
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(WriteProfileString("s", "k", "v"), TRUE);
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_EQ(get("s", "k"), "v");
  EXPECT_EQ(get("intl", "sDecimal"), ".");
}

TEST_F(Profile, NamesIgnoreCaseAndValuesAreTrimmed) {
  write_file("[Kordin]\r\n  KDLanguage =  5  \r\nname=\"quoted text\"\r\n[Other]\r\nkdlanguage=7\r\n");
  EXPECT_EQ(GetProfileInt("KORDIN", "kdlanguage", 0), 5u);
  // Spaces around the section name asked for are ignored, and the quotes around the value are
  // removed.
  EXPECT_EQ(get(" kordin ", "NAME"), "quoted text");
  EXPECT_EQ(GetProfileInt("other", "KDLANGUAGE", 0), 7u);
  // A null fallback counts as an empty string.
  EXPECT_EQ(get("missing", "kdlanguage", nullptr), "");
}

TEST_F(Profile, IntegersReadTheirLeadingDigits) {
  write_file("[n]\nplain=42\ntrailing=12abc\nwords=abc\nnegative=-3\nempty=\n");
  const struct {
    const char* key;
    UINT expected;
  } cases[] = {{"plain", 42}, {"trailing", 12}, {"words", 0},  {"negative", UINT(-3)},
               {"empty", 0},  {"absent", 77}};
  for (const auto& c : cases) EXPECT_EQ(GetProfileInt("n", c.key, 77), c.expected) << c.key;
}

TEST_F(Profile, WritesChangeOnlyWhatWasAskedAndKeepComments) {
  write_file(
      "; my settings\n"
      "[windows]\n"
      "device=Old,drv,LPT1:\n"
      "; printers\n"
      "load=\n"
      "\n"
      "[intl]\n"
      "sDecimal=,\n");
  EXPECT_EQ(WriteProfileString("Windows", "DEVICE", "New,drv,LPT2:"), TRUE);
  EXPECT_EQ(WriteProfileString("intl", "iDate", "1"), TRUE);
  EXPECT_EQ(WriteProfileString("kordin", "kdlanguage", "3"), TRUE);
  // A replaced key stays on its line but takes the caller's spelling, a new key goes at the end of
  // its section, and a new section goes at the end of the file after a blank line.
  EXPECT_EQ(file_text(),
            "; my settings\n"
            "[windows]\n"
            "DEVICE=New,drv,LPT2:\n"
            "; printers\n"
            "load=\n"
            "\n"
            "[intl]\n"
            "sDecimal=,\n"
            "iDate=1\n"
            "\n"
            "[kordin]\n"
            "kdlanguage=3\n");

  // A null value deletes the key, and a null key deletes the whole section. The blank line that
  // stood before [intl] stays and now separates [kordin].
  EXPECT_EQ(WriteProfileString("windows", "load", nullptr), TRUE);
  EXPECT_EQ(WriteProfileString("INTL", nullptr, nullptr), TRUE);
  EXPECT_EQ(file_text(),
            "; my settings\n"
            "[windows]\n"
            "DEVICE=New,drv,LPT2:\n"
            "; printers\n"
            "\n"
            "[kordin]\n"
            "kdlanguage=3\n");
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename(), "win.ini") << "temporary file left behind";
  }
}

TEST_F(Profile, WritesThatWouldBreakTheFileAreRefused) {
  write_file("[a]\nkey=1\n");
  // Written as it stands, this value would be read back as a section [b] with a key x. An equals
  // sign in a key or a bracket in a section name would likewise be split in the wrong place.
  EXPECT_EQ(WriteProfileString("a", "key", "1\n[b]\nx=2"), FALSE);
  EXPECT_EQ(WriteProfileString("a", "k=ey", "1"), FALSE);
  EXPECT_EQ(WriteProfileString("a]", "key", "1"), FALSE);
  EXPECT_EQ(WriteProfileString(nullptr, "key", "1"), FALSE);
  EXPECT_EQ(file_text(), "[a]\nkey=1\n");
}

TEST_F(Profile, ResultsAreCutToTheBuffer) {
  write_file("[s]\nalpha=1\nbeta=2\n[t]\n");
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // Value: size - 1 characters and the terminator, nothing written past `size`.
  EXPECT_EQ(GetProfileString("s", "missing", "0123456789", buffer, 5), 4);
  EXPECT_STREQ(buffer, "0123");
  EXPECT_EQ(buffer[5], '#');

  // A null key lists the section's keys, each ended by a NUL: 5 + 1 + 4 + 1 = 11. The extra NUL
  // that closes the list is not counted.
  EXPECT_EQ(GetProfileString("s", nullptr, "", buffer, sizeof buffer), 11);
  EXPECT_EQ(std::string(buffer, 12), std::string("alpha\0beta\0\0", 12));
  // A list that does not fit ends with two NULs and answers size - 2.
  std::memset(buffer, '#', sizeof buffer);
  // "alpha" and its NUL take 6 bytes and the closing NULs fill indexes 6 and 7, so nothing of
  // "beta" appears and index 8 keeps its filler.
  EXPECT_EQ(GetProfileString("s", nullptr, "", buffer, 8), 6);
  EXPECT_EQ(std::string(buffer, 9), std::string("alpha\0\0\0#", 9));
  EXPECT_EQ(GetProfileString("t", nullptr, "", buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  // A null section lists the section names in the same form.
  EXPECT_EQ(GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 5), std::string("s\0t\0\0", 5));
  EXPECT_EQ(GetProfileString("s", "alpha", "", buffer, 0), 0);
}

TEST_F(Profile, WithoutAnExplicitPathTheUsersConfigFolderIsUsed) {
  profile_.unset();
  kordin::testing::ScopedEnv xdg("XDG_CONFIG_HOME");
  kordin::testing::ScopedEnv home("HOME");

  // Neither this folder nor the home folder below exists yet, so the write has to create the
  // missing parents too. Both lie inside the test's folder, which keeps the user's real settings
  // out of reach.
  xdg.set((folder_ / "xdg").string());
  EXPECT_EQ(WriteProfileString("kordin", "kdlanguage", "4"), TRUE);
  EXPECT_TRUE(fs::exists(folder_ / "xdg/kordin/win.ini"));

  xdg.unset();
  home.set((folder_ / "home").string());
  EXPECT_EQ(WriteProfileString("kordin", "kdlanguage", "3"), TRUE);
  EXPECT_TRUE(fs::exists(folder_ / "home/.config/kordin/win.ini"));
}

TEST_F(Profile, ConcurrentWritersLoseNothing) {
  constexpr int kKeys = 40;
  auto write_keys = [](const std::string& prefix) {
    for (int i = 0; i < kKeys; ++i) {
      WriteProfileString("shared", (prefix + std::to_string(i)).c_str(), "1");
    }
  };
  // Two processes and, inside this one, two threads.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    write_keys("process");
    _exit(0);
  }
  std::thread first(write_keys, "first");
  std::thread second(write_keys, "second");
  first.join();
  second.join();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0) << "the writing process did not end cleanly";
  for (const char* prefix : {"process", "first", "second"}) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = prefix + std::to_string(i);
      EXPECT_EQ(GetProfileInt("shared", key.c_str(), 0), 1u) << key;
    }
  }
}

}  // namespace
}  // namespace kordin::kernel
