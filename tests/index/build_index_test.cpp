// Building indexes: KDCREATENTX, KDCREATESUBNTX and KDREINDEX over generated tables and the
// peer table, in one sort run and in many, and what other readers make of the files.
#include <cstdio>
#include <cstring>
#include <map>

#include "tests/engine/child_process.h"
#include "engine/text.h"
#include "tests/index/build_fixture.h"
#include "index/descriptor.h"
#include "tests/index/ntx_builder.h"
#include "index/ntx_layout.h"
#include "index/sort_plan.h"
#include "kordin_win.h"

namespace kordin::testing {
namespace {

// The stored bytes of the table's records, by record number (1-based; entry 0 empty).
std::vector<std::string> stored_records(const std::string& path) {
  // The file is read directly, not through the engine, so the expected orders do not depend on the
  // code being tested. The header numbers are little-endian: record count at 4, header length at
  // 8, record length at 10. The count is taken from its low three bytes, enough for the tables
  // made here.
  const std::vector<uint8_t> bytes = read_file(path);
  const int header = bytes[8] | (bytes[9] << 8);
  const int length = bytes[10] | (bytes[11] << 8);
  const int count = static_cast<int>(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16));
  std::vector<std::string> records(1);
  for (int r = 0; r < count; ++r) {
    // A record begins with its deletion mark, which is why the first field starts at offset 1 and
    // not 0.
    records.emplace_back(reinterpret_cast<const char*>(bytes.data()) + header + r * length,
                         static_cast<size_t>(length));
  }
  return records;
}

// people(): NAME at 1, AGE at 11, BORN at 15.
std::string name_of(const std::string& record) { return record.substr(1, 10); }
// The number is padded on the left to four characters; stoi skips the spaces and keeps a minus
// sign.
int age_of(const std::string& record) { return std::stoi(record.substr(11, 4)); }
std::string born_of(const std::string& record) { return record.substr(15, 8); }

class BuildIndexTest : public BuildTest {
 protected:
  static constexpr int kRecords = 3000;

  void SetUp() override {
    BuildTest::SetUp();
    table_ = people(kRecords);
    records_ = stored_records(table_);
    ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  }

  // Forces the sort to spread `records` records of a 10-byte key over several runs.
  static void force_runs(uint32_t records) {
    index::set_sort_memory_limit(16000);
    index::SortPlan plan;
    ASSERT_EQ(index::plan_runs(records, index::sort_shape(10, index::KeyOrder{}), plan), 0);
    EXPECT_GT(plan.runs, 5);
    index::free_plan(plan);
  }

  std::string table_;
  std::vector<std::string> records_;
};

// Indexes over each key type, built by KDCREATENTX (character keys) or rebuilt by KDREINDEX
// from a header naming the key (numeric and date keys), in one run and in many.
struct KeyCase {
  const char* expression;
  int key_length;  // for an index made by hand; 0: KDCREATENTX
  bool many_runs;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase; it makes a failing case readable.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.expression << (c.key_length ? ", made by hand" : "")
       << (c.many_runs ? ", sorted in many runs" : ", sorted in one run");
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class KeyTypeTest : public BuildIndexTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTypeTest, TraversesInKeyOrderWithEqualKeysByRecord) {
  const KeyCase c = GetParam();
  // The limit has to be set before the index is built, by either way below.
  if (c.many_runs) force_runs(kRecords);
  int16_t number;
  if (c.key_length == 0) {
    number = KDCREATENTX("keys", c.expression);
  } else {
    // KDCREATENTX refuses the plain AGE key with 1400, as RefusalTest shows. Here a file without
    // entries supplies the key expression and its length, and KDREINDEX then fills it from the
    // table.
    NtxBuilder(c.key_length, c.expression).write(file("keys.ntx"));
    KDSETNUMNTX(-1);
    number = KDUSENTX("keys");
    ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
    ASSERT_EQ(KDREINDEX(), -1);
  }
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  const std::string expression = c.expression;
  std::vector<uint32_t> expected;
  if (expression == "AGE") {
    // Ages are compared as numbers because their stored text sorts differently: "  -5" comes after
    // "   3" as bytes, since '-' is greater than a space. Equal ages fall back to the record
    // number.
    expected = expected_order(kRecords, [&](int r) { return age_of(records_[r]); });
  } else if (expression == "BORN") {
    expected = expected_order(kRecords, [&](int r) { return born_of(records_[r]); });
  } else if (expression == "NAME") {
    expected = expected_order(kRecords, [&](int r) { return name_of(records_[r]); });
  } else {
    expected = expected_order(kRecords, [&](int r) { return born_of(records_[r]) + name_of(records_[r]); });
  }
  EXPECT_EQ(walk_number(number), expected);
  EXPECT_EQ(KDTESTNTX(number), -1);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
  // The sort's temporary files must be gone once the build has ended, also after a sort in many
  // runs.
  EXPECT_TRUE(sort_files().empty());
  const std::vector<uint8_t> bytes = bytes_of("keys.ntx");
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 6);
  // Header and tree pages are 1024 bytes each, so a partly written page would show here.
  EXPECT_EQ(bytes.size() % 1024, 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTypeTest,
                         ::testing::Values(KeyCase{"NAME", 0, false}, KeyCase{"NAME", 0, true},
                                           KeyCase{"DTOS(BORN)+NAME", 0, true},
                                           KeyCase{"AGE", 4, false}, KeyCase{"AGE", 4, true},
                                           KeyCase{"BORN", 8, true}));

TEST_F(BuildIndexTest, OneRunAndManyRunsWriteTheSameFile) {
  ASSERT_GT(KDCREATENTX("one", "NAME"), 0);
  force_runs(kRecords);
  ASSERT_GT(KDCREATENTX("many", "NAME"), 0);
  // Equal bytes demand more than equal key order: when runs are merged, equal names from different
  // runs must still come out by record number, and the pages must be filled in the same way.
  EXPECT_EQ(bytes_of("one.ntx"), bytes_of("many.ntx"));
  EXPECT_TRUE(sort_files().empty());
}

TEST_F(BuildIndexTest, RebuildingKeepsTheFileExactAndTheRecordPosition) {
  const int16_t number = KDCREATENTX("name", "NAME");
  ASSERT_GT(number, 0);
  const std::vector<uint8_t> first = bytes_of("name.ntx");
  // Spoil it the way an unindexed change would, then rebuild.
  std::vector<uint8_t> spoiled = first;
  // Five pages of 0xAB are added behind the tree, while the header and the existing pages keep
  // their bytes. The rebuild has to cut this tail off, or the size check below fails.
  spoiled.resize(spoiled.size() + 5 * 1024, 0xAB);
  write_file(file("name.ntx"), spoiled);
  KDGO(17);
  ASSERT_EQ(KDREINDEX(), -1);
  std::vector<uint8_t> rebuilt = bytes_of("name.ntx");
  ASSERT_EQ(rebuilt.size(), first.size());
  // The version is the little-endian word at offset 2 and goes up by one with the rebuild. It is
  // then set back to its old value, so that the comparison covers all the other bytes.
  EXPECT_EQ(rebuilt[2] | (rebuilt[3] << 8), (first[2] | (first[3] << 8)) + 1) << "version";
  rebuilt[2] = first[2];
  rebuilt[3] = first[3];
  EXPECT_EQ(rebuilt, first);
  EXPECT_EQ(KDRECNO(), walk_number(number).front()) << "KDREINDEX ends on the first record";
}

// 50 keys of length 10 fill one leaf, which is the root; the 51st is promoted, taken back and
// inserted after the tree is written, splitting the root. With 51 x 51 keys the last one is
// promoted two levels before it is taken back.
class PageFillTest : public BuildTest, public ::testing::WithParamInterface<std::pair<int, size_t>> {};

// The records are written with falling names: with 51 of them, record 1 holds K1051 and record 51
// holds K1001. Key order is therefore the exact reverse of record order, and a build that failed
// to sort would be noticed at once.
TEST_P(PageFillTest, FillsAndSplitsTheRoot) {
  const auto [count, file_size] = GetParam();
  DbfBuilder table({{"NAME", 'C', 10}});
  for (int r = count; r >= 1; --r) table.record({"K" + std::to_string(1000 + r)});
  table.write(file("fill.dbf"));
  ASSERT_EQ(KDUSEDBF(file("fill.dbf").c_str()), 1);
  const int16_t number = KDCREATENTX("fill", "NAME");
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  std::vector<uint32_t> expected;
  for (int r = count; r >= 1; --r) expected.push_back(static_cast<uint32_t>(r));
  EXPECT_EQ(walk_number(number), expected);
  // The walk functions take a descriptor, which is one less than the index number the exports
  // return. The backward walk is compared with the same list as the forward one.
  EXPECT_EQ(walk_backwards(number - 1), expected);
  EXPECT_EQ(KDTESTNTX(number), -1);
  KDCLOSENTX(number);
  // A size of 0 means the size is not checked.
  if (file_size != 0) {
    EXPECT_EQ(bytes_of("fill.ntx").size(), file_size);
  }
}

// Up to 50 keys need the header and one page, 2 x 1024 = 2048 bytes. The 51st splits the root,
// leaving a header, two leaves and a new root, 4 x 1024 = 4096 bytes. 2601 is 51 x 51.
INSTANTIATE_TEST_SUITE_P(Sizes, PageFillTest,
                         ::testing::Values(std::pair<int, size_t>{0, 2048}, std::pair<int, size_t>{1, 2048},
                                           std::pair<int, size_t>{50, 2048},
                                           std::pair<int, size_t>{51, 4096},
                                           std::pair<int, size_t>{2601, 0}));

TEST_F(BuildIndexTest, EmptyTableGivesHeaderAndOneEmptyRoot) {
  DbfBuilder({{"NAME", 'C', 10}}).write(file("empty.dbf"));
  // The fixture's own table already holds work area 1, so this one opens in area 2.
  ASSERT_EQ(KDUSEDBF(file("empty.dbf").c_str()), 2);
  const int16_t number = KDCREATENTX("empty", "NAME");
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), -1);
  KDCLOSENTX(number);
  const std::vector<uint8_t> bytes = bytes_of("empty.ntx");
  ASSERT_EQ(bytes.size(), 2048u);
  // The root is the page right behind the header, even with no key to hold, and the first word of
  // a page is its number of keys.
  EXPECT_EQ(base::get_u32(bytes.data() + index::kRootOffset), 1024u);
  EXPECT_EQ(base::get_u16(bytes.data() + index::kKeyLengthOffset), 10);
  EXPECT_EQ(base::get_u16(bytes.data() + 1024), 0) << "no keys";
}

TEST_F(BuildIndexTest, ConditionalIndexHoldsExactlyThePassingRecords) {
  const int16_t number = KDCREATESUBNTX("old", "NAME", "AGE > 50 .AND. .NOT. DELETED()");
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  // The whole table is ordered first and filtered afterwards, so the passing records keep their
  // order among equal names. The condition is repeated on the raw bytes, where '*' in front marks
  // a deleted record.
  std::vector<uint32_t> expected;
  for (uint32_t r : expected_order(kRecords, [&](int r) { return name_of(records_[r]); })) {
    if (age_of(records_[r]) > 50 && records_[r][0] != '*') expected.push_back(r);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(walk_number(number), expected);
  EXPECT_EQ(KDISSUBNTX(number), -1);
  EXPECT_EQ(text(KDNTXSUBEXPR(number)), "AGE > 50 .AND. .NOT. DELETED()");
  EXPECT_EQ(KDTESTNTX(number), 0) << "records outside the condition have no key";
  const std::vector<uint8_t> bytes = bytes_of("old.ntx");
  EXPECT_EQ(base::get_u16(bytes.data() + index::kSignatureOffset), 6);
  EXPECT_EQ(base::get_u16(bytes.data() + index::kConditionFlagOffset), 1);
}

struct RefusalCase {
  const char* key;
  const char* condition;  // null: KDCREATENTX
  int error;
};
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.key;
  if (c.condition) *out << " for " << c.condition;
  *out << " refused with " << c.error;
}

// Each case must return 0, report its error and leave neither a current index nor a file behind.
class RefusalTest : public BuildIndexTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusesWithItsNumber) {
  const RefusalCase c = GetParam();
  const int16_t number = c.condition ? KDCREATESUBNTX("bad", c.key, c.condition)
                                     : KDCREATENTX("bad", c.key);
  EXPECT_EQ(number, 0);
  const std::vector<int> reported = errors();
  ASSERT_FALSE(reported.empty());
  // A refusal may report more than one error on its way out; the last one is the number that
  // counts.
  EXPECT_EQ(reported.back(), c.error) << ::testing::PrintToString(reported);
  EXPECT_EQ(KDNTXCURRENT(), 0);
  // No file is left behind, not even an empty one or the temporary one.
  for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
    // Comparing four characters in any letter case catches bad.ntx as well as a temporary file
    // with another extension.
    EXPECT_NE(strncasecmp(item.path().filename().c_str(), "bad.", 4), 0) << item.path();
  }
}

TEST_F(BuildIndexTest, AnIndexAnotherProgramHasOpenIsNotReplaced) {
  ASSERT_GT(KDCREATENTX("old", "NAME"), 0);
  KDCLOSEALL();
  const std::vector<uint8_t> before = bytes_of("old.ntx");
  const std::string table = table_;
  // The child opens the index before it reports ready, so the parent's attempt is sure to meet a
  // file in use. It then keeps the index open until it is released.
  ChildProcess holder([&](const ChildSide& side) {
    if (KDUSEDBF(table.c_str()) != 1 || KDUSENTX("old") <= 0) return 1;
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready());
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  EXPECT_EQ(KDCREATENTX("old", "STR(AGE, 4)"), 0);
  EXPECT_EQ(errors(), std::vector<int>{600});
  EXPECT_EQ(bytes_of("old.ntx"), before);
  EXPECT_EQ(holder.finish(), 0);
  // The same call succeeds once the child has ended, which shows that the open index was the
  // reason for the refusal and not the key.
  EXPECT_GT(KDCREATENTX("old", "STR(AGE, 4)"), 0);
}

TEST_F(BuildIndexTest, AFailedCreationLeavesTheFileItWouldReplaceAsItWas) {
  ASSERT_GT(KDCREATENTX("old", "NAME"), 0);
  const std::vector<uint8_t> before = bytes_of("old.ntx");
  // The key would be 339 characters long and is refused with 1110. By then an index of this name
  // exists, and the failed attempt may neither change it nor leave the temporary old.$$n.
  EXPECT_EQ(KDCREATENTX("old", "SPACE(339)"), 0);
  EXPECT_EQ(errors().back(), 1110);
  EXPECT_EQ(bytes_of("old.ntx"), before);
  EXPECT_TRUE(bytes_of("old.$$n").empty());
  // It still opens and walks.
  const int16_t number = KDUSENTX("old");
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), -1);
}

// An unknown name gives 200 in the key and in the condition alike; a condition that is not logical
// gives 1406.
INSTANTIATE_TEST_SUITE_P(Keys, RefusalTest,
                         ::testing::Values(RefusalCase{"AGE", nullptr, 1400},
                                           RefusalCase{"NOSUCH", nullptr, 200},
                                           RefusalCase{"NAME", "AGE", 1406},
                                           RefusalCase{"NAME", "NOSUCH > 1", 200},
                                           RefusalCase{"SPACE(339)", nullptr, 1110}));

// A new index takes the caller's spelling (as tables and memo files do) while the engine keeps
// the name in upper case; an index of that name in another case is the one rebuilt.
TEST_F(BuildIndexTest, NewFilesKeepTheCallersSpelling) {
  namespace fs = std::filesystem;
  // A name without an extension gets .ntx, while Mixed.Ntx below already has one and keeps it as
  // spelled.
  const int16_t lower = KDCREATENTX(file("myname").c_str(), "NAME");
  ASSERT_GT(lower, 0);
  EXPECT_EQ(text(KDNTXNAME(lower)), engine::to_upper(file("myname.ntx")));
  const int16_t sub = KDCREATESUBNTX(file("Mixed.Ntx").c_str(), "NAME", "AGE > 50");
  ASSERT_GT(sub, 0);
  KDCLOSENTX(lower);
  KDCLOSENTX(sub);
  EXPECT_TRUE(fs::exists(file("myname.ntx")));
  EXPECT_TRUE(fs::exists(file("Mixed.Ntx")));
  ASSERT_GT(KDCREATENTX(file("MYNAME").c_str(), "NAME"), 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(file("")).parent_path())) {
    const std::string name = entry.path().filename().string();
    // The comparison is made in upper case so that a second file, such as MYNAME.NTX beside
    // myname.ntx, would be listed and fail the test.
    if (engine::to_upper(name).find(".NTX") != std::string::npos) names.push_back(name);
  }
  // A directory is listed in no particular order. After sorting, 'M' comes before 'm'.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Mixed.Ntx", "myname.ntx"}));
  EXPECT_GT(KDUSENTX(file("MIXED.NTX").c_str()), 0) << "found whatever the case";
  EXPECT_TRUE(errors().empty());
}

// This uses BuildTest directly, whose SetUp opens no table.
TEST_F(BuildTest, CreatingNeedsATable) {
  EXPECT_EQ(KDCREATENTX("none", "1"), 0);
  EXPECT_EQ(errors(), std::vector<int>{1409});
  EXPECT_EQ(KDREINDEX(), 0);
}

// The registered progress window hears WM_KEYDOWN with -percent as the build goes, then 100.
std::vector<intptr_t> g_heard;
LRESULT gauge_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WPARAM is unsigned, so the cast brings a negative percentage back: -40 arrives as a huge
  // number and is stored as -40 again. The list is global because a window procedure is a plain
  // function and cannot capture anything.
  if (message == WM_KEYDOWN) g_heard.push_back(static_cast<intptr_t>(wparam));
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(BuildIndexTest, NotifiesTheGaugeWindowWithoutMeters) {
  WNDCLASS wc{};
  wc.lpfnWndProc = gauge_procedure;
  wc.lpszClassName = "BuildGauge";
  RegisterClass(&wc);
  const HWND gauge = CreateWindow("BuildGauge", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  ASSERT_NE(gauge, 0);
  KDSETGAUGE(gauge);
  // Emptied right before the build, so that what is heard comes from this build alone.
  g_heard.clear();
  ASSERT_GT(KDCREATENTX("gauged", "NAME"), 0);
  // At least one step, the -100 and the closing 100 are needed; the checks below index from the
  // end of the list.
  ASSERT_GE(g_heard.size(), 3u);
  EXPECT_EQ(g_heard.back(), 100);
  EXPECT_EQ(g_heard[g_heard.size() - 2], -100);
  // The steps must fall strictly, as in -10, -20, -100, so no percentage is sent twice. The loop
  // stops before the last entry, the positive 100.
  for (size_t i = 1; i + 1 < g_heard.size(); ++i) EXPECT_LT(g_heard[i], g_heard[i - 1]);
  // The window is destroyed without taking back its registration, so the next build still has the
  // old handle and must send nothing to it.
  DestroyWindow(gauge);
  g_heard.clear();
  ASSERT_GT(KDCREATENTX("gone", "NAME"), 0);
  EXPECT_TRUE(g_heard.empty()) << "the window no longer exists";
}

// With meters on the build runs inside the progress dialog (nobody at the headless desktop).
TEST_F(BuildIndexTest, WithMetersTheBuildRunsInTheProgressDialog) {
  // The fixture turned meters off; the index built with them on must have the same order as any
  // other.
  KDSETMETERS(-1);
  const int16_t number = KDCREATENTX("metered", "NAME");
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  EXPECT_EQ(walk_number(number), expected_order(kRecords, [&](int r) { return name_of(records_[r]); }));
  EXPECT_EQ(KDTESTNTX(number), -1);
}

// With the ANSI setting off table text is OEM: UPPER() works on the ANSI form of the name,
// and the key is stored in OEM again.
TEST_F(BuildTest, UpperKeysOfOemTextAreStoredInOem) {
  DbfBuilder({{"NAME", 'C', 4}}).record({"\x82t\x82"}).record({"abc"}).write(file("oem.dbf"));
  KDSETANSI(0);
  ASSERT_EQ(KDUSEDBF(file("oem.dbf").c_str()), 1);
  // The e acute goes through four values: OEM 0x82, ANSI 0xE9, ANSI capital 0xC9, and OEM 0x90 in
  // the key. Upper-casing the OEM byte as if it were ANSI would miss it, because 0x82 is a
  // quotation mark there.
  const int16_t number = KDCREATENTX("oem", "UPPER(NAME)");
  ASSERT_GT(number, 0) << ::testing::PrintToString(errors());
  EXPECT_EQ(KDTESTNTX(number), -1);
  KDCLOSENTX(number);
  const std::vector<uint8_t> bytes = bytes_of("oem.ntx");
  // Two keys in the root leaf: ABC first, then the E-acute name in OEM (0x90 = E acute).
  const uint8_t* page = bytes.data() + 1024;
  // The page starts with its key count, followed by two-byte entry offsets, so the second offset
  // is at 4. An entry has four bytes of child page and four of record number before its key, hence
  // the 8.
  const uint8_t* second = page + (page[4] | (page[5] << 8));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second) + 8, 4), "\x90T\x90 ");
}

// The peer's indexes, rebuilt here from its table, keep the peer's order.
TEST_F(BuildTest, RebuiltPeerIndexesKeepThePeerOrder) {
  ASSERT_EQ(open_peer_table(), 1);
  KDSETNUMNTX(-1);
  std::map<std::string, int16_t> numbers;
  for (const char* name : {"custname", "custcity", "custborn", "custqty"}) {
    numbers[name] = KDUSENTX(name);
    ASSERT_GT(numbers[name], 0) << name << ::testing::PrintToString(errors());
  }
  const std::vector<uint8_t> before = bytes_of("custcity.ntx");
  ASSERT_EQ(KDREINDEX(), -1) << ::testing::PrintToString(errors());
  // The order alone would also match if nothing had been rebuilt, as the peer's file has it
  // already. The changed bytes prove that KDREINDEX wrote the file.
  EXPECT_NE(bytes_of("custcity.ntx"), before) << "rebuilt by us";
  for (const auto& [name, number] : numbers) {
    EXPECT_EQ(walk_number(number), dumped_order(name)) << name;
    EXPECT_EQ(KDTESTNTX(number), -1) << name;
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// Perl's XBase reads our files in our order and finds what our seek finds.
std::vector<std::string> perl_lines(const std::string& script, const std::string& arguments) {
  std::vector<std::string> lines;
  // The script stands between single quotes for the shell, so it must contain none itself; that is
  // why the scripts below write q(C). Error output joins the normal output, so a Perl failure
  // shows up in the compared lines.
  const std::string command = "perl -MXBase::Index -e '" + script + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // The last line may come without a newline, so it is removed only when present.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text);
  }
  pclose(pipe);
  return lines;
}

TEST_F(BuildIndexTest, PerlXBaseReadsTheOrderAndTheSeeks) {
  force_runs(kRecords);
  const int16_t number = KDCREATENTX("perl", "NAME");
  ASSERT_GT(number, 0);
  KDCLOSENTX(number);
  const std::string order_script =
      "my $i = XBase::Index->new(shift, type => q(C)) or die XBase::Index->errstr; $i->prepare_select;"
      " while (my ($k, $r) = $i->fetch) { print \"$r\\n\" }";
  std::vector<std::string> expected;
  for (uint32_t r : expected_order(kRecords, [&](int r) { return name_of(records_[r]); })) {
    // Perl prints text, so the record numbers are compared as strings, one to a line.
    expected.push_back(std::to_string(r));
  }
  EXPECT_EQ(perl_lines(order_script, file("perl.ntx")), expected);

  // This opens the index by descriptor, where 0 is a valid result, unlike the numbers from the
  // exports.
  const int reopened = open_file(file("perl.ntx"));
  ASSERT_GE(reopened, 0);
  // For each key after the file name the script fetches once, giving the first record at that key,
  // or "none".
  const std::string seek_script =
      "my $i = XBase::Index->new(shift, type => q(C)) or die XBase::Index->errstr; for my $k (@ARGV) {"
      " $i->prepare_select_eq($k); my ($f, $r) = $i->fetch; print defined $r ? \"$r\\n\" : \"none\\n\" }";
  std::vector<std::string> ours;
  std::string keys;
  // N1 is also the beginning of N10 and N17, so a short key must land on the same first record in
  // both readers.
  for (const std::string key : {"N1", "N10", "N17", "N36", "N4"}) {
    keys += " " + key;
    ASSERT_LE(seek(reopened, key), index::kSeekGreater) << key;
    ours.push_back(std::to_string(index::current_record(reopened)));
  }
  EXPECT_EQ(perl_lines(seek_script, file("perl.ntx") + keys), ours);
}

}  // namespace
}  // namespace kordin::testing
