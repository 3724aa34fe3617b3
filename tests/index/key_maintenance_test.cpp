// Record writes and appends keep every open index of the table current: character, numeric and
// date keys, conditional indexes, and files another xBase reader walks in the same order.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>

#include "tests/engine/child_process.h"
#include "tests/index/index_fixture.h"
#include "index/index_lock.h"
#include "tests/index/ntx_builder.h"
#include "tests/index/tree_check.h"

namespace kordin::testing {
namespace {

struct Person {
  std::string name;
  int age;
  std::string born;  // DD-MMM-CCYY
};

class KeyMaintenanceTest : public IndexTest {
 protected:
  // An empty table NAME C10, AGE N3, BORN D, open and current.
  void open_people() {
    DbfBuilder({{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"BORN", 'D', 8}}).write(file("people.dbf"));
    ASSERT_GT(KDUSEDBF(file("people.dbf").c_str()), 0);
  }

  // An empty index file on `expression`, opened for the current table: its descriptor.
  int open_empty_index(const std::string& name, int key_length, const std::string& expression,
                       const std::string& condition = "") {
    NtxBuilder builder(key_length, expression);
    if (!condition.empty()) builder.condition(condition);
    builder.root(builder.page({}));
    builder.write(file(name));
    return KDUSENTX(file(name).c_str()) - 1;
  }

  static void set(const Person& p) {
    KDREPLSTRING("NAME", p.name.c_str());
    const int16_t age = static_cast<int16_t>(p.age);
    KDREPLINTEGER("AGE", &age);
    KDREPLDATE("BORN", p.born.c_str());
  }
  static void append(const Person& p) {
    ASSERT_EQ(KDAPPENDBLANK(), -1);
    set(p);
    ASSERT_EQ(KDWRITE(), -1);
  }
  static void change(int32_t record, const Person& p) {
    ASSERT_EQ(KDGO(record), -1);
    set(p);
    ASSERT_EQ(KDWRITE(), -1);
  }

  // The record numbers in the order of a key taken from the people, ties by record number.
  template <typename Key>
  static std::vector<uint32_t> order_by(const std::vector<Person>& people, Key key) {
    std::vector<uint32_t> records(people.size());
    for (uint32_t i = 0; i < records.size(); ++i) records[i] = i + 1;
    std::stable_sort(records.begin(), records.end(), [&](uint32_t a, uint32_t b) {
      return key(people[a - 1]) < key(people[b - 1]);
    });
    return records;
  }

  // The record numbers of the index walked by Perl's XBase::Index, then the record each seek
  // key lands on there (0 past the end).
  std::vector<uint32_t> perl_order(const std::string& name, char type,
                                   const std::vector<std::string>& seeks = {}) {
    const std::string script = file("order.pl");
    std::ofstream(script) << "use XBase::Index;\n"
                             "my ($file, $type, @seeks) = @ARGV;\n"
                             "my $i = XBase::Index->new($file, type => $type) or die;\n"
                             "$i->prepare_select;\n"
                             "while (my ($k, $v) = $i->fetch) { print \"$v\\n\"; }\n"
                             "for my $s (@seeks) {\n"
                             "  $i->prepare_select_eq($s);\n"
                             "  my ($k, $v) = $i->fetch;\n"
                             "  print((defined $v ? $v : 0), \"\\n\");\n"
                             "}\n";
    std::string command = "perl " + script + " " + file(name) + " " + type;
    for (const std::string& key : seeks) command += " " + key;
    std::vector<uint32_t> records;
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return records;
    for (unsigned long record; std::fscanf(out, "%lu", &record) == 1;) {
      records.push_back(static_cast<uint32_t>(record));
    }
    EXPECT_EQ(pclose(out), 0);
    return records;
  }

  static std::string date_key(const Person& p) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string month = p.born.substr(3, 3);
    const int m = static_cast<int>(std::find(months, months + 12, month) - months) + 1;
    char key[32];
    std::snprintf(key, sizeof key, "%s%02d%s", p.born.substr(7).c_str(), m, p.born.substr(0, 2).c_str());
    return key;
  }
};

// Three indexes on one table, kept through appends and changes; the files are consistent and
// read in the same order by another xBase reader.
TEST_F(KeyMaintenanceTest, WritesAndAppendsKeepEveryIndexInOrder) {
  KDSETNUMNTX(-1);
  open_people();
  const int by_name = open_empty_index("name.ntx", 10, "NAME");
  const int by_age = open_empty_index("age.ntx", 3, "AGE");
  const int by_born = open_empty_index("born.ntx", 8, "BORN");
  ASSERT_GE(by_name, 0);
  ASSERT_GE(by_age, 0);
  ASSERT_GE(by_born, 0);
  std::mt19937 random(7);
  const char* months[] = {"Jan", "Mar", "Jul", "Dec"};
  auto person = [&] {
    char born[12];
    const unsigned day = 1 + static_cast<unsigned>(random() % 28);
    const char* month = months[random() % 4];
    std::snprintf(born, sizeof born, "%02u-%s-%u", day, month,
                  1930 + static_cast<unsigned>(random() % 90));
    return Person{"N" + std::to_string(random() % 60), static_cast<int>(random() % 200) - 99, born};
  };
  std::vector<Person> people;
  for (int i = 0; i < 150; ++i) {
    people.push_back(person());
    ASSERT_NO_FATAL_FAILURE(append(people.back()));
  }
  for (int i = 0; i < 80; ++i) {
    const int32_t record = 1 + static_cast<int32_t>(random() % people.size());
    people[static_cast<size_t>(record - 1)] = person();
    ASSERT_NO_FATAL_FAILURE(change(record, people[static_cast<size_t>(record - 1)]));
  }
  const auto names = order_by(people, [](const Person& p) { return p.name; });
  const std::vector<std::string> seeks = {"A", "N1", "N35", "N5", "N59", "ZZ"};
  std::vector<uint32_t> names_and_seeks = names;
  for (const std::string& key : seeks) {
    const bool found = seek(by_name, key) != index::kSeekPastEnd;
    names_and_seeks.push_back(found ? index::current_record(by_name) : 0);
  }
  const auto ages = order_by(people, [](const Person& p) { return p.age; });
  const auto dates = order_by(people, date_key);
  EXPECT_EQ(walk(by_name), names);
  EXPECT_EQ(walk(by_age), ages);
  EXPECT_EQ(walk(by_born), dates);
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_TRUE(errors().empty());
  for (const char* name : {"name.ntx", "age.ntx", "born.ntx"}) {
    const TreeReport report = check_tree(file(name));
    EXPECT_EQ(report.problem, "") << name;
    EXPECT_EQ(report.entries.size(), people.size()) << name;
  }
  EXPECT_EQ(perl_order("name.ntx", 'C', seeks), names_and_seeks);
  EXPECT_EQ(perl_order("age.ntx", 'N'), ages);
  EXPECT_EQ(perl_order("born.ntx", 'D'), dates);
}

// The condition decides membership at every write, also when only another field changed.
TEST_F(KeyMaintenanceTest, ConditionalIndexHoldsThePassingRecords) {
  open_people();
  const int d = open_empty_index("adults.ntx", 10, "NAME", "AGE > 20");
  ASSERT_GE(d, 0);
  append({"ALICE", 30, "01-Jan-1990"});
  append({"BOB", 10, "01-Jan-1990"});
  append({"CAROL", 25, "01-Jan-1990"});
  EXPECT_EQ(walk(d), (std::vector<uint32_t>{1, 3}));
  change(2, {"BOB", 40, "01-Jan-1990"});
  change(1, {"ALICE", 5, "01-Jan-1990"});
  EXPECT_EQ(walk(d), (std::vector<uint32_t>{2, 3}));
  change(3, {"AARON", 26, "01-Jan-1990"});
  EXPECT_EQ(walk(d), (std::vector<uint32_t>{3, 2}));
  KDCLOSE();
  const TreeReport report = check_tree(file("adults.ntx"));
  EXPECT_EQ(report.problem, "");
  EXPECT_EQ(report.entries.size(), 2u);
  EXPECT_TRUE(errors().empty());
}

// A write that changes nothing touches no index: not even the version moves.
TEST_F(KeyMaintenanceTest, AnUnchangedRecordLeavesTheIndexAlone) {
  open_people();
  const int d = open_empty_index("name.ntx", 10, "NAME");
  append({"ALICE", 30, "01-Jan-1990"});
  ASSERT_EQ(index::release_index(d), 0);
  std::ifstream before_file(file("name.ntx"), std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(before_file)), {});
  ASSERT_EQ(KDGO(1), -1);
  KDREPLSTRING("NAME", "ALICE");
  EXPECT_EQ(KDWRITE(), -1);
  ASSERT_EQ(index::release_index(d), 0);
  std::ifstream after_file(file("name.ntx"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after_file)), {}), before);
}

// A record appended under an index that no page can hold (numeric keys switched off since the
// index was opened) fails with an error rather than leaving the index short of the record.
TEST_F(KeyMaintenanceTest, AKeyThatCannotBeMadeFailsTheAppend) {
  KDSETNUMNTX(-1);
  open_people();
  ASSERT_GE(open_empty_index("age.ntx", 3, "AGE"), 0);
  KDSETNUMNTX(0);
  EXPECT_EQ(KDAPPENDBLANK(), 0);
  EXPECT_EQ(errors(), (std::vector<int>{1120}));
  EXPECT_EQ(KDNUMRECS(), 0);
}

// Writes of a record this work area appended and still holds locked take its old key from what
// they wrote; once the lock is given up, another program's change is read back before the next
// write, so its key is the one taken out.
TEST_F(KeyMaintenanceTest, WritesOfARecordHeldSinceItsAppendMoveItsOneEntry) {
  KDSETLOCKS(0);
  open_people();
  ASSERT_GE(open_empty_index("name.ntx", 10, "NAME"), 0);
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  for (const char* name : {"ALICE", "BOB", "CAROL"}) {
    KDREPLSTRING("NAME", name);
    ASSERT_EQ(KDWRITE(), -1);
  }
  ASSERT_EQ(KDUNLOCK(), -1);
  ChildProcess other([this](const ChildSide&) {
    if (KDUSEDBF(file("people.dbf").c_str()) == 0 || KDUSENTX(file("name.ntx").c_str()) == 0) {
      return 1;
    }
    return KDGO(1) == -1 && KDREPLSTRING("NAME", "DAVE") == -1 && KDWRITE() == -1 &&
                   KDCLOSE() == -1
               ? 0
               : 2;
  });
  ASSERT_EQ(other.finish(), 0);
  KDREPLSTRING("NAME", "EVE");
  ASSERT_EQ(KDWRITE(), -1);
  ASSERT_EQ(KDUNLOCK(), -1);
  const TreeReport report = check_tree(file("name.ntx"));
  ASSERT_EQ(report.problem, "");
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(report.entries[0].key, "EVE       ");
  EXPECT_TRUE(errors().empty());
}

// Two programs appending to one indexed table: each sees the other's keys through the update
// counter, and the index ends up holding every record once, in order.
TEST_F(KeyMaintenanceTest, TwoProcessesAppendingKeepOneIndex) {
  constexpr int kEach = 150;
  open_people();
  ASSERT_GE(open_empty_index("name.ntx", 10, "NAME"), 0);
  KDCLOSE();
  auto appender = [&](char letter) {
    return [=, this](const ChildSide&) {
      RetryScript keep_trying({}, 1);
      if (KDUSEDBF(file("people.dbf").c_str()) == 0 || KDUSENTX(file("name.ntx").c_str()) == 0) {
        return 1;
      }
      for (int i = 0; i < kEach; ++i) {
        const std::string name = letter + std::to_string(1000 - i);  // descending: splits
        if (KDAPPENDBLANK() != -1 || KDREPLSTRING("NAME", name.c_str()) != -1 ||
            KDWRITE() != -1 || KDUNLOCK() != -1) {
          return 2;
        }
      }
      return KDCLOSE() == -1 ? 0 : 3;
    };
  };
  ChildProcess a(appender('A'));
  ChildProcess b(appender('B'));
  ASSERT_EQ(a.finish(), 0);
  ASSERT_EQ(b.finish(), 0);
  const TreeReport report = check_tree(file("name.ntx"));
  ASSERT_EQ(report.problem, "");
  ASSERT_EQ(report.entries.size(), 2u * kEach);
  ASSERT_GT(KDUSEDBF(file("people.dbf").c_str()), 0);
  const int d = KDUSENTX(file("name.ntx").c_str()) - 1;
  std::set<uint32_t> records;
  for (size_t i = 0; i < report.entries.size(); ++i) {
    const TreeEntry& entry = report.entries[i];
    ASSERT_EQ(KDGO(static_cast<int32_t>(entry.record)), -1);
    EXPECT_EQ(text(KDFIELD("NAME")), entry.key);  // every key names its own record
    records.insert(entry.record);
  }
  EXPECT_EQ(records.size(), 2u * kEach);
  EXPECT_EQ(walk(d).size(), 2u * kEach);
  EXPECT_TRUE(errors().empty());
}

// A program reading without the lock while another appends: every walk it makes is in key
// order and without an error, whatever the writer is in the middle of, and once the writer is
// done every key is there.
TEST_F(KeyMaintenanceTest, AReaderWithoutTheLockFollowsAWriter) {
  constexpr int kRecords = 400;
  open_people();
  ASSERT_GE(open_empty_index("name.ntx", 10, "NAME"), 0);
  KDCLOSE();
  ChildProcess writer([this](const ChildSide& side) {
    RetryScript keep_trying({}, 1);
    if (KDUSEDBF(file("people.dbf").c_str()) == 0 || KDUSENTX(file("name.ntx").c_str()) == 0) {
      return 1;
    }
    side.ready();
    side.wait_release();
    for (int i = 0; i < kRecords; ++i) {
      if (i == kRecords / 4) side.ready();  // the reader starts while most are still to come
      const std::string name = "N" + std::to_string(100000 - 7 * i % 1000 * 100 - i);
      if (KDAPPENDBLANK() != -1 || KDREPLSTRING("NAME", name.c_str()) != -1 ||
          KDWRITE() != -1 || KDUNLOCK() != -1) {
        return 2;
      }
    }
    return KDCLOSE() == -1 ? 0 : 3;
  });
  ASSERT_TRUE(writer.wait_ready());
  RetryScript keep_trying({}, 1);
  KDSETLOCKS(0);
  ASSERT_GT(KDUSEDBF(file("people.dbf").c_str()), 0);
  const int16_t number = KDUSENTX(file("name.ntx").c_str());
  ASSERT_GT(number, 0);
  writer.release();
  ASSERT_TRUE(writer.wait_ready());
  int walks = 0;
  size_t seen = 0;
  while (seen < static_cast<size_t>(kRecords) && walks < 100000) {
    ++walks;
    std::string previous;
    seen = 0;
    // KDTOP gives up at once while the writer holds the index lock; skips retry.
    if (KDTOP() == 0 && !KDEOF()) continue;
    for (; !KDEOF(); KDSKIP(1)) {
      const auto* item = static_cast<const char*>(VBNTXKEY(static_cast<int16_t>(number - 1)));
      ASSERT_NE(item, nullptr) << "walk " << walks;
      const std::string key(item + 8, 10);
      ASSERT_LE(previous, key) << "walk " << walks;
      previous = key;
      ++seen;
    }
    ASSERT_TRUE(errors().empty()) << "walk " << walks;
  }
  ASSERT_EQ(writer.finish(), 0);
  EXPECT_EQ(KDTESTNTX(number), -1);  // consistent
  EXPECT_EQ(walk(number - 1).size(), static_cast<size_t>(kRecords));
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing
