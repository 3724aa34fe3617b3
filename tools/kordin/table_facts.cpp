#include "table_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "code_page_guess.h"
#include "session.h"

namespace kordin_tool {

namespace {

namespace fs = std::filesystem;

constexpr size_t kTableHeader = 32;
constexpr size_t kDescriptor = 32;
constexpr size_t kDriverOffset = 29;
constexpr uint8_t kTerminator = 0x0D;
constexpr uint8_t kFlagNullable = 0x02;
constexpr size_t kSampleBytes = 1 << 20;  // the records the code page is guessed from

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The regular file in `folder` whose name equals `name` but for case, empty when there is
// none. A FIFO, a device or a folder is no table: reading one would wait or mislead.
std::string name_in_any_case(const fs::path& folder, const std::string& name) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, ignored)) {
    const std::string found = entry.path().filename().string();
    if (lower(found) == lower(name) && entry.is_regular_file(ignored)) return (folder / found).string();
  }
  return {};
}

// Reads the header bytes (the header length from bytes 8-9); false when they cannot be had.
bool read_header_bytes(const std::string& path, std::vector<uint8_t>& header) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  header.assign(kTableHeader, 0);
  if (!in.read(reinterpret_cast<char*>(header.data()), kTableHeader)) return false;
  // Low byte first: 0x61 0x01 is 353, which is 32 for the header, ten descriptors of 32 and the
  // terminator.
  const size_t length = header[8] | (header[9] << 8);
  // No room for descriptors: the table is then reported with no fields.
  if (length <= kTableHeader) return true;
  header.resize(length);
  in.read(reinterpret_cast<char*>(header.data() + kTableHeader),
          static_cast<std::streamsize>(length - kTableHeader));
  // A file shorter than its header claims keeps only the bytes really read; read_fields stops at
  // that size.
  header.resize(kTableHeader + static_cast<size_t>(in.gcount()));
  return true;
}

// The code page: --encoding, a .cpg file beside the table, the language-driver byte.
bool choose_code_page(const std::string& encoding, TableFacts& facts, std::string& error) {
  if (!encoding.empty()) {
    facts.page = code_page_by_name(encoding);
    facts.page_source = "--encoding";
    if (!facts.page) error = "unknown encoding '" + encoding + "'";
    return facts.page != nullptr;
  }
  const std::string cpg = existing_file(fs::path(facts.path).replace_extension(".cpg").string(), "");
  std::ifstream in(cpg);
  std::string named;
  if (!cpg.empty() && in && std::getline(in, named)) {
    facts.page = code_page_by_name(named);
    facts.page_source = fs::path(cpg).filename().string() + " says '" + named + "'";
    if (facts.page) return true;
    facts.page_source += ", a code page the tool does not know";
  }
  const int number = code_page_of_driver(facts.driver);
  if (number != 0) {
    facts.page = code_page_by_number(number);
    char source[48];
    std::snprintf(source, sizeof source, "language driver 0x%02X", facts.driver);
    facts.page_source = source;
    return true;
  }
  char source[48];
  std::snprintf(source, sizeof source, "%s", facts.driver ? "an unknown language driver" : "none named");
  if (facts.page_source.empty())
    facts.page_source = source;
  else
    facts.page_source += std::string("; ") + source;
  return true;
}

// The character fields of the first records, as the file holds them (at most kSampleBytes).
std::vector<std::string> sample_texts(const std::string& file, const std::vector<uint8_t>& header,
                                      const std::vector<TableField>& fields) {
  std::vector<std::string> texts;
  const size_t header_length = header[8] | (header[9] << 8);
  const size_t record_length = header[10] | (header[11] << 8);
  if (record_length == 0) return texts;
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(header_length));
  std::string records(kSampleBytes / record_length * record_length, '\0');
  in.read(records.data(), static_cast<std::streamsize>(records.size()));
  records.resize(static_cast<size_t>(in.gcount()) / record_length * record_length);
  for (size_t at = 0; at < records.size(); at += record_length) {
    for (const TableField& field : fields) {
      if (field.type != 'C' || static_cast<size_t>(field.offset + field.length) > record_length) continue;
      texts.push_back(records.substr(at + static_cast<size_t>(field.offset), static_cast<size_t>(field.length)));
    }
  }
  return texts;
}

// A table that names no code page: the one its text looks like.
void guess_from_text(const std::string& file, const std::vector<uint8_t>& header, TableFacts& facts) {
  const std::vector<std::string> texts = sample_texts(file, header, facts.fields);
  const CodePageGuess guess = guess_code_page(std::vector<std::string_view>(texts.begin(), texts.end()));
  if (guess.page == nullptr) {
    facts.page_source += "; the text is ASCII";
    return;
  }
  facts.page = guess.page;
  facts.guessed = true;
  facts.page_source = "guessed from the text: " + facts.page_source;
}

void read_fields(const std::vector<uint8_t>& header, TableFacts& facts) {
  // Byte 0 of a record is its deletion mark, so the first field starts at 1. Fields of length 10
  // and 5 get offsets 1 and 11.
  int offset = 1;
  int bit = 0;
  // Ends at the terminator or where less than a whole descriptor is left, so a cut header is not
  // read past its end.
  for (size_t at = kTableHeader; at + kDescriptor <= header.size() && header[at] != kTerminator;
       at += kDescriptor) {
    const uint8_t* raw = &header[at];
    TableField field;
    const char* name = reinterpret_cast<const char*>(raw);
    field.name = decode(std::string_view(name, strnlen(name, 11)), facts.page);
    field.type = static_cast<char>(raw[11]);
    // Character fields have no decimals, and that byte serves as the high byte of their length:
    // 0x2C 0x01 is 300. Other types use the two bytes separately.
    field.length = field.type == 'C' ? raw[16] | (raw[17] << 8) : raw[16];
    field.decimals = field.type == 'C' ? 0 : raw[17];
    field.flags = raw[18];
    field.offset = offset;
    offset += field.length;
    // One counter deals out the bits of _NullFlags in field order, so skipping or reordering a
    // field would shift those after it. A nullable C field followed by a V field that is not
    // nullable gets null bit 0, and the V field gets varlength bit 1. System fields take none.
    if (facts.foxpro() && !field.system()) {
      if (field.flags & kFlagNullable) field.null_bit = bit++;
      if (field.type == 'V' || field.type == 'Q') field.varlength_bit = bit++;
    }
    if (field.type == '0' && field.name == "_NullFlags") {
      // The size before the push is the index this field is about to get.
      facts.null_flags = static_cast<int>(facts.fields.size());
    }
    facts.fields.push_back(field);
  }
}

void find_memo_file(TableFacts& facts) {
  const bool memo = std::any_of(facts.fields.begin(), facts.fields.end(),
                                [](const TableField& f) { return f.type == 'M' || f.type == 'G'; });
  if (!memo) return;
  std::string extension = lower(fs::path(facts.path).extension().string());
  // Outside FoxPro the memo file is .dbt whatever the table's extension. FoxPro tables may carry
  // other extensions, and the memo file's name follows from them.
  if (!facts.foxpro()) extension = ".dbt";
  else if (extension.size() != 4 || extension == ".dbf") extension = ".fpt";
  else if (extension == ".dbc") extension = ".dct";  // a database container's
  else extension.back() = 't';                       // a form's .scx: .sct, and so on
  const fs::path expected = fs::path(facts.path).replace_extension(extension);
  const std::string found = existing_file(expected.string(), "");
  facts.memo_found = !found.empty();
  // When the file is missing the expected name is kept, so that it can be named in the output.
  facts.memo_file = facts.memo_found ? found : expected.string();
}

}  // namespace

bool TableFacts::foxpro() const {
  // The answer decides both the memo file's extension and whether null bits are dealt out.
  for (const uint8_t v : {0x30, 0x31, 0x32, 0xF5, 0xFB}) {
    if (version == v) return true;
  }
  return false;
}

std::string version_meaning(uint8_t version) {
  static const std::map<uint8_t, const char*> kMeanings = {
      {0x02, "FoxBase / dBASE II (a header layout the engine does not read)"},
      {0x03, "dBASE III or IV, no memo file"},
      {0x04, "dBASE 7 (a header layout the engine does not read)"},
      {0x30, "Visual FoxPro (read only)"},
      {0x31, "Visual FoxPro with an autoincrement field (read only)"},
      {0x32, "Visual FoxPro with Varchar or Varbinary fields (read only)"},
      {0x43, "dBASE IV SQL table, no memo file"},
      {0x63, "dBASE IV SQL system file, no memo file"},
      {0x7B, "dBASE IV with memo file"},
      {0x83, "dBASE III with memo file"},
      {0x8B, "dBASE IV with memo file"},
      {0x8C, "dBASE 7 with memo file (a header layout the engine does not read)"},
      {0xCB, "dBASE IV SQL table with memo file"},
      {0xE5, "Clipper SIX driver with SMT memo file"},
      {0xF5, "FoxPro 2 with memo file (read only)"},
      {0xFB, "FoxBASE (read only)"},
  };
  const auto found = kMeanings.find(version);
  // An unlisted byte is no failure; it only gets this general text.
  return found != kMeanings.end() ? found->second : "unknown; read as dBASE III";
}

std::string existing_file(const std::string& path, const std::string& extension) {
  std::error_code ignored;
  fs::path given(path);
  // An empty `extension` turns this off, for callers that have already built the full name.
  if (!extension.empty() && !given.has_extension()) given += extension;
  // The exact name wins; only without it is the folder searched. Empty when both fail.
  if (fs::is_regular_file(given, ignored)) return given.string();
  return name_in_any_case(given.parent_path(), given.filename().string());
}

bool read_table_facts(const std::string& path, const std::string& encoding, TableFacts& facts,
                      std::string& error) {
  facts = TableFacts{};
  facts.path = path;
  const std::string file = existing_file(path, ".dbf");
  std::vector<uint8_t> header;
  std::error_code ignored;
  if (file.empty() && fs::exists(path, ignored)) {
    error = "cannot open " + path + ": not a regular file";
    return false;
  }
  if (file.empty() || !read_header_bytes(file, header)) {
    error = "cannot read the header of " + path;
    return false;
  }
  facts.path = file;
  facts.version = header[0];
  facts.year = 1900 + header[1];
  facts.month = header[2];
  facts.day = header[3];
  facts.driver = header[kDriverOffset];
  if (!choose_code_page(encoding, facts, error)) return false;
  read_fields(header, facts);
  if (facts.page == nullptr) {
    guess_from_text(file, header, facts);
    if (facts.page != nullptr) {
      facts.fields.clear();
      read_fields(header, facts);  // the names again, in the code page found
    }
  }
  find_memo_file(facts);
  facts.path = path;
  return true;
}

void take_engine_names(TableFacts& facts) {
  const std::vector<Field> names = current_fields();
  // Paired by position, stopping at the shorter list. With no current table the engine names stay
  // empty.
  for (size_t i = 0; i < facts.fields.size() && i < names.size(); ++i)
    facts.fields[i].engine_name = names[i].name;
}

}  // namespace kordin_tool
