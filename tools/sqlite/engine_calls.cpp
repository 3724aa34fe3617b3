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
// sought, table text passed through as stored. The settings are the calling task's, and each
// thread is a task of its own.
void set_up_engine() {
  thread_local bool done = false;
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
  link->request_ = request;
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
  if (!link->open_areas(error)) return nullptr;
  link->fields_ = current_fields();
  return link;
}

bool TableLink::open_areas(std::string& error) {
  writable_ = !request_.read_only && open_area(main_, true, error);
  if (!writable_) {
    take_engine_error();
    return open_area(main_, false, error);
  }
  return true;
}

bool TableLink::open_area(Area& area, bool again, std::string& error) {
  area.number = again ? KDUSEDBFAGAIN(request_.file.c_str()) : KDUSEDBFRO(request_.file.c_str());
  if (!area.number) {
    error = "kordin: " + request_.file + ": " + take_engine_error().text;
    return false;
  }
  full_name_ = text_of(KDDBFNAME());
  area.indexes.clear();
  indexes_.clear();
  for (const std::string& name : request_.indexes) {
    const int16_t number = KDUSENTX(name.c_str());
    if (!number) {
      error = "kordin: " + name + ": " + take_engine_error().text;
      KDCLOSE();
      area.number = 0;
      return false;
    }
    area.indexes.push_back(number);
    indexes_.push_back({number, name, text_of(KDNTXEXPR(number))});
  }
  KDNTXDESELECT();
  return true;
}

bool TableLink::area_is_ours(const Area& area) {
  return area.number != 0 && KDSELECTDBF(area.number) != 0 && text_of(KDDBFNAME()) == full_name_;
}

TableLink::~TableLink() {
  if (area_is_ours(main_)) KDCLOSE();
  take_engine_error();
}

int32_t TableLink::record_count() { return select(0) ? KDNUMRECS() : 0; }

bool TableLink::select(int16_t order) { return select_area(main_, order); }

bool TableLink::select_area(const Area& area, int16_t order) {
  if (!area_is_ours(area)) {
    take_engine_error();
    if (area_is_ours(main_)) KDCLOSE();
    main_ = Area{};
    std::string ignored;
    if (!open_areas(ignored)) return false;
    if (!KDSELECTDBF(area.number)) return false;
  }
  if (order > 0) {
    const int16_t number = area.indexes[static_cast<size_t>(order - 1)];
    if (KDNTXCURRENT() != number) KDSELECTNTX(number);
  } else if (KDNTXCURRENT() != 0) {
    KDNTXDESELECT();
  }
  return true;
}

kordin_bulk_batch* TableLink::read(int32_t from, int32_t rows, bool memos) {
  if (from > 0 && !KDGO(from)) return nullptr;
  return kordin_bulk_read(rows, code_page_argument_, memos ? KORDIN_BULK_MEMOS : 0u);
}

int32_t TableLink::position() { return KDEOF() ? 0 : KDRECNO(); }

TableLink::BatchRead TableLink::read_batch(int32_t from, int32_t rows, bool memos) {
  const int32_t start = from > 0 ? from : position();
  if (start == 0) return {kordin_bulk_read(1, code_page_argument_, 0), 0};  // at the end: no rows
  kordin_bulk_batch* batch = read(start, rows, memos);
  if (!batch || batch->rows == 0) return {batch, 0};
  return {batch, batch->at_end ? 0 : position()};
}

int32_t TableLink::seek_first_not_less(const std::string& key) {
  KDSEEKSOFT(key.c_str());
  return KDEOF() ? 0 : KDRECNO();
}

}  // namespace kordin_sqlite
