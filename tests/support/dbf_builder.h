// Builds small DBF files byte by byte for tests, the way another xBase program would write
// them, so that tests can bend any header field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kordin::testing {

struct TestField {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

class DbfBuilder {
 public:
  explicit DbfBuilder(std::vector<TestField> fields) : fields_(std::move(fields)) {}

  // Adds a record from the fields' texts (each padded or cut to its length).
  DbfBuilder& record(const std::vector<std::string>& values, bool deleted = false);

  // The file bytes: header, descriptors, terminator, records, end-of-file mark.
  std::vector<uint8_t> bytes() const;

  // Header fields the next bytes() call writes (defaults: version 0x03, 2026-12-22, the real
  // count, the computed header length).
  DbfBuilder& version(uint8_t v) { version_ = v; return *this; }
  DbfBuilder& date(int year_byte, int month, int day) {
    date_[0] = static_cast<uint8_t>(year_byte); date_[1] = static_cast<uint8_t>(month);
    date_[2] = static_cast<uint8_t>(day); return *this;
  }
  DbfBuilder& claimed_count(uint32_t count) { claimed_count_ = count; has_claim_ = true; return *this; }
  DbfBuilder& terminator(bool present) { terminator_ = present; return *this; }
  DbfBuilder& end_mark(bool present) { end_mark_ = present; return *this; }

  int record_length() const;
  int header_length() const;

  // Writes bytes() to `path`.
  void write(const std::string& path) const;

 private:
  std::vector<TestField> fields_;
  std::vector<std::string> records_;
  uint8_t version_ = 0x03;
  uint8_t date_[3] = {126, 12, 22};
  uint32_t claimed_count_ = 0;
  bool has_claim_ = false;
  bool terminator_ = true;
  bool end_mark_ = true;
};

// Reads a whole file.
std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kordin::testing
