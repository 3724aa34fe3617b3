/*
 * Turns collected field and record texts into the bytes of a DBF table. Records are kept as
 * finished fixed-width strings, so serialising only appends them after the header and field
 * descriptors. The two length methods supply the sizes written into that header, which keeps them
 * in step with the fields and the terminator setting.
 */
#include "tests/support/dbf_builder.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace kordin::testing {

int DbfBuilder::record_length() const {
  // Starts at 1 for the deletion mark that precedes the fields.
  int length = 1;
  for (const TestField& f : fields_) length += f.length;
  return length;
}

int DbfBuilder::header_length() const {
  // Two fields give 32 + 64 + 1 = 97, or 96 without the terminator.
  return 32 + 32 * static_cast<int>(fields_.size()) + (terminator_ ? 1 : 0);
}

DbfBuilder& DbfBuilder::record(const std::vector<std::string>& values, bool deleted) {
  std::string r(deleted ? "*" : " ");
  for (size_t i = 0; i < fields_.size(); ++i) {
    // A missing value becomes all blanks; values beyond the last field are ignored.
    std::string v = i < values.size() ? values[i] : std::string();
    v.resize(static_cast<size_t>(fields_[i].length), ' ');
    r += v;
  }
  records_.push_back(r);
  return *this;
}

std::vector<uint8_t> DbfBuilder::bytes() const {
  std::vector<uint8_t> out(32, 0);
  out[0] = version_;
  std::memcpy(&out[1], date_, 3);
  // A claimed count replaces only this number; the records written stay the same, so the two can
  // disagree.
  const uint32_t count = has_claim_ ? claimed_count_ : static_cast<uint32_t>(records_.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  const int header = header_length();
  const int length = record_length();
  out[8] = static_cast<uint8_t>(header);
  out[9] = static_cast<uint8_t>(header >> 8);
  out[10] = static_cast<uint8_t>(length);
  out[11] = static_cast<uint8_t>(length >> 8);
  for (const TestField& f : fields_) {
    uint8_t d[32] = {};
    // At most 10 bytes are copied, so byte 10 stays zero and ends the name.
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = static_cast<uint8_t>(f.type);
    // Character fields use the decimals byte as the high half of their length: 300 is stored as
    // 44, 1.
    if (f.type == 'C') {
      d[16] = static_cast<uint8_t>(f.length);
      d[17] = static_cast<uint8_t>(f.length >> 8);
    } else {
      d[16] = static_cast<uint8_t>(f.length);
      d[17] = static_cast<uint8_t>(f.decimals);
    }
    out.insert(out.end(), d, d + 32);
  }
  if (terminator_) out.push_back(0x0D);
  for (const std::string& r : records_) out.insert(out.end(), r.begin(), r.end());
  if (end_mark_) out.push_back(0x1A);
  return out;
}

void DbfBuilder::write(const std::string& path) const { write_file(path, bytes()); }

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kordin::testing
