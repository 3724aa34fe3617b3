#include "engine_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kordin.h"

namespace kordin_sqlite {

namespace {

constexpr size_t kDescriptorBytes = 18;
constexpr int kErrorTextBytes = 96;
constexpr size_t kLanguageDriverOffset = 29;

// The engine's settings for a SQL host: C strings, errors recorded instead of shown, no record
// locks taken by reads (lock mode 2), a busy lock refused at once without asking, numeric keys
// sought, table text passed through as stored.
void set_up_engine() {
  static bool done = false;
  if (done) return;
  done = true;
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
  KDSETLOCKS(0);
  KDLOCKRETRY(0, 0);
  KDSETNUMNTX(-1);
  KDSETANSI(-1);
}

std::string text_of(KDSTR result) {
  const char* text = reinterpret_cast<const char*>(result);
  return text ? std::string(text) : std::string();
}

// The code page the table's header names (its language-driver byte), 0 when none.
int driver_code_page(const std::string& file) {
  unsigned char header[32] = {};
  FILE* stream = std::fopen(file.c_str(), "rb");
  if (!stream) return 0;
  const size_t got = std::fread(header, 1, sizeof header, stream);
  std::fclose(stream);
  return got == sizeof header ? code_page_of_driver(header[kLanguageDriverOffset]) : 0;
}

std::vector<FieldInfo> current_fields() {
  std::vector<FieldInfo> fields;
  const auto* descriptors = static_cast<const unsigned char*>(VBFLDPTR());
  const int count = KDFIELDCOUNT();
  for (int i = 0; descriptors && i < count; ++i) {
    const unsigned char* d = descriptors + kDescriptorBytes * static_cast<size_t>(i);
    FieldInfo field;
    field.name.assign(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11));
    field.type = static_cast<char>(d[11]);
    field.length = d[12] | (d[13] << 8);
    field.decimals = d[14] | (d[15] << 8);
    field.offset = d[16] | (d[17] << 8);
    fields.push_back(field);
  }
  return fields;
}

}  // namespace

EngineError take_engine_error() {
  char text[kErrorTextBytes] = {};
  EngineError error;
  if (!KDERRSTRING(text)) return error;
  error.text = text;
  error.number = std::atoi(text);
  return error;
}

std::unique_ptr<TableLink> TableLink::open(const OpenRequest& request, std::string& error) {
  set_up_engine();
  take_engine_error();
  std::unique_ptr<TableLink> link(new TableLink());
  if (!request.encoding.empty()) {
    link->page_ = code_page_by_name(request.encoding);
    if (!link->page_) {
      error = "kordin: unknown encoding '" + request.encoding + "'";
      return nullptr;
    }
    link->code_page_argument_ = link->page_->number;
  } else {
    link->page_ = code_page_by_number(driver_code_page(request.file));
  }
  // Writable where the file lets us write; read-only otherwise or when asked.
  if (!request.read_only) link->area_ = KDUSEDBF(request.file.c_str());
  link->writable_ = link->area_ != 0;
  if (!link->area_) {
    take_engine_error();
    link->area_ = KDUSEDBFRO(request.file.c_str());
  }
  if (!link->area_) {
    error = "kordin: " + request.file + ": " + take_engine_error().text;
    return nullptr;
  }
  link->fields_ = current_fields();
  for (const std::string& name : request.indexes) {
    const int16_t number = KDUSENTX(name.c_str());
    if (!number) {
      error = "kordin: " + name + ": " + take_engine_error().text;
      return nullptr;
    }
    link->indexes_.push_back({number, name, text_of(KDNTXEXPR(number))});
  }
  KDNTXDESELECT();
  return link;
}

TableLink::~TableLink() {
  if (area_ && KDSELECTDBF(area_)) KDCLOSE();
  take_engine_error();
}

int32_t TableLink::record_count() {
  KDSELECTDBF(area_);
  return KDNUMRECS();
}

void TableLink::select(int16_t order) {
  KDSELECTDBF(area_);
  if (order > 0) {
    if (KDNTXCURRENT() != order) KDSELECTNTX(order);
  } else if (KDNTXCURRENT() != 0) {
    KDNTXDESELECT();
  }
}

kordin_bulk_batch* TableLink::read(int32_t from, int32_t rows, bool memos) {
  if (from > 0 && !KDGO(from)) return nullptr;
  return kordin_bulk_read(rows, code_page_argument_, memos ? KORDIN_BULK_MEMOS : 0u);
}

int32_t TableLink::position() { return KDEOF() ? 0 : KDRECNO(); }

int32_t TableLink::seek_first_not_less(const std::string& key) {
  KDSEEKSOFT(key.c_str());
  return KDEOF() ? 0 : KDRECNO();
}

}  // namespace kordin_sqlite
