// LoadString: cutting to the caller's buffer, the Windows-1252 conversion and missing ids.
#include "platform/user/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kFileOpenError = 620;         // "File open error", 15 characters
constexpr UINT kGermanFileOpenError = 6620;  // "Fehler beim Öffnen einer Datei"
constexpr char kCanary = '#';

struct Loaded {
  int count;
  std::string text;
  bool wrote_past_size;
};

// Loads into a buffer of `size` bytes followed by guard bytes.
Loaded load(UINT id, int size) {
  std::vector<char> buffer(static_cast<std::size_t>(size) + 8, kCanary);
  const int count = LoadString(0, id, buffer.data(), size);
  bool past = false;
  for (std::size_t i = static_cast<std::size_t>(size); i < buffer.size(); ++i) {
    past = past || buffer[i] != kCanary;
  }
  return {count, size > 0 ? std::string(buffer.data()) : std::string(), past};
}

TEST(LoadString, CopiesAtMostSizeMinusOneCharactersAndTerminates) {
  struct Case {
    UINT id;
    int size;
    const char* text;
  };
  const Case cases[] = {
      {kFileOpenError, 1, ""},
      {kFileOpenError, 2, "F"},
      {kFileOpenError, 15, "File open erro"},
      {kFileOpenError, 16, "File open error"},
      {kFileOpenError, 81, "File open error"},
      // Cut after conversion: the "Ö" counts as one character, not two UTF-8 bytes.
      {kGermanFileOpenError, 14, "Fehler beim \xD6"},
      {kGermanFileOpenError, 81, "Fehler beim \xD6" "ffnen einer Datei"},
  };
  for (const Case& c : cases) {
    const Loaded loaded = load(c.id, c.size);
    EXPECT_EQ(loaded.text, c.text) << c.id << " size " << c.size;
    EXPECT_EQ(loaded.count, static_cast<int>(std::string(c.text).size())) << c.size;
    EXPECT_FALSE(loaded.wrote_past_size) << c.size;
  }
}

TEST(LoadString, UnknownIdGivesZeroAndAnEmptyBuffer) {
  for (UINT id : {0u, 1u, 1130u + 3000u, 2999u, 65535u}) {
    const Loaded loaded = load(id, 81);
    EXPECT_EQ(loaded.count, 0) << id;
    EXPECT_EQ(loaded.text, "") << id;
  }
}

TEST(LoadString, NoBufferOrNoRoomWritesNothing) {
  EXPECT_EQ(LoadString(0, kFileOpenError, nullptr, 81), 0);
  char byte = kCanary;
  EXPECT_EQ(LoadString(0, kFileOpenError, &byte, 0), 0);
  EXPECT_EQ(LoadString(0, kFileOpenError, &byte, -5), 0);
  EXPECT_EQ(byte, kCanary);
}

}  // namespace
