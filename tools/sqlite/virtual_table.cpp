#include "virtual_table.h"

#include <cmath>

SQLITE_EXTENSION_INIT3

namespace kordin_sqlite {

namespace {

// An argument without its quotes ('x' or "x", doubled quotes inside made single) and blanks.
std::string unquoted(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  if (text.size() >= 2 && (text[0] == '\'' || text[0] == '"') && text.back() == text[0]) {
    const char quote = text[0];
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      out += text[i];
      if (text[i] == quote && text[i + 1] == quote) ++i;
    }
    return out;
  }
  return text;
}

bool yes(const std::string& text) { return text == "1" || sqlite3_stricmp(text.c_str(), "yes") == 0 || sqlite3_stricmp(text.c_str(), "true") == 0; }

// The module's arguments: the table file first (or file=), then index=, encoding=, deleted=,
// readonly=.
bool parse_arguments(int count, const char* const* arguments, OpenRequest& request, bool& show_deleted,
                     std::string& error) {
  for (int i = 3; i < count; ++i) {
    const std::string argument = arguments[i];
    const size_t equals = argument.find('=');
    const bool named = equals != std::string::npos && argument[0] != '\'' && argument[0] != '"';
    std::string key = named ? unquoted(argument.substr(0, equals)) : "file";
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string value = unquoted(named ? argument.substr(equals + 1) : argument);
    if (key == "file") {
      request.file = value;
    } else if (key == "index") {
      request.indexes.push_back(value);
    } else if (key == "encoding") {
      request.encoding = value;
    } else if (key == "deleted") {
      show_deleted = yes(value);
    } else if (key == "readonly") {
      request.read_only = yes(value);
    } else {
      error = "kordin: unknown argument '" + key + "' (file, index, encoding, deleted, readonly)";
      return false;
    }
  }
  if (request.file.empty()) error = "kordin: the table file is missing: USING kordin('file.dbf', ...)";
  return !request.file.empty();
}

std::string column_type(const FieldInfo& field) {
  switch (field.type) {
    case 'N':
    case 'F':
      return field.decimals == 0 ? "INTEGER" : "REAL";
    case 'L':
    case 'I':
      return "INTEGER";
    case 'Y':
    case 'B':
      return "REAL";
    case 'C':
    case 'M':
    case 'D':
    case 'V':
    case 'T':
      return "TEXT";
    default:
      return "BLOB";
  }
}

std::string schema_of(const std::vector<FieldInfo>& fields) {
  std::string schema = "CREATE TABLE x(";
  for (const FieldInfo& field : fields) schema += "\"" + field.name + "\" " + column_type(field) + ", ";
  return schema + "_deleted INTEGER HIDDEN)";
}

int connect(sqlite3* db, void*, int count, const char* const* arguments, sqlite3_vtab** result, char** message) {
  OpenRequest request;
  bool show_deleted = false;
  std::string error;
  if (!parse_arguments(count, arguments, request, show_deleted, error)) {
    *message = sqlite3_mprintf("%s", error.c_str());
    return SQLITE_ERROR;
  }
  std::unique_ptr<TableLink> link = TableLink::open(request, error);
  if (!link) {
    *message = sqlite3_mprintf("%s", error.c_str());
    return SQLITE_ERROR;
  }
  const int declared = sqlite3_declare_vtab(db, schema_of(link->fields()).c_str());
  if (declared != SQLITE_OK) return declared;
  auto* table = new VirtualTable();
  table->show_deleted = show_deleted;
  for (const IndexInfo& index : link->indexes()) table->plans.push_back(plan_for_key(index.expression, link->fields()));
  table->link = std::move(link);
  *result = &table->base;
  return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table) {
  delete reinterpret_cast<VirtualTable*>(table);
  return SQLITE_OK;
}

// The best way to a constraint set: one record, equality in an index, a range in an index,
// or a scan.
struct Choice {
  int plan = 0;
  int equal = -1, lower = -1, upper = -1;  // constraint numbers
};

bool is_lower(unsigned char op) { return op == SQLITE_INDEX_CONSTRAINT_GT || op == SQLITE_INDEX_CONSTRAINT_GE; }
bool is_upper(unsigned char op) { return op == SQLITE_INDEX_CONSTRAINT_LT || op == SQLITE_INDEX_CONSTRAINT_LE; }

Choice choose(VirtualTable& table, sqlite3_index_info* info) {
  Choice best;
  int best_bounds = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    if (!constraint.usable) continue;
    if (constraint.iColumn == -1 && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ) {
      return Choice{kRowidPlan, i, -1, -1};
    }
  }
  for (size_t k = 0; k < table.plans.size(); ++k) {
    const KeyPlan& plan = table.plans[k];
    if (plan.shape == KeyShape::kNone) continue;
    const FieldInfo& field = table.link->fields()[static_cast<size_t>(plan.field)];
    Choice here{static_cast<int>(k + 1), -1, -1, -1};
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& constraint = info->aConstraint[i];
      if (!constraint.usable || constraint.iColumn != plan.field) continue;
      const bool equality = constraint.op == SQLITE_INDEX_CONSTRAINT_EQ;
      if (!equality && !is_lower(constraint.op) && !is_upper(constraint.op)) continue;
      if (!plan_serves(plan, field, equality, sqlite3_vtab_collation(info, i))) continue;
      if (equality) here.equal = i;
      if (is_lower(constraint.op)) here.lower = i;
      if (is_upper(constraint.op)) here.upper = i;
    }
    const int bounds = here.equal >= 0 ? 3 : (here.lower >= 0) + (here.upper >= 0);
    if (bounds > best_bounds) {
      best = here;
      best_bounds = bounds;
    }
  }
  return best;
}

const char* operator_text(unsigned char op) {
  switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ: return "=?";
    case SQLITE_INDEX_CONSTRAINT_GT: return ">?";
    case SQLITE_INDEX_CONSTRAINT_GE: return ">=?";
    case SQLITE_INDEX_CONSTRAINT_LT: return "<?";
    default: return "<=?";
  }
}

bool reads_memos(VirtualTable& table, sqlite3_index_info* info) {
  const auto& fields = table.link->fields();
  for (size_t j = 0; j < fields.size(); ++j) {
    if (fields[j].type != 'M') continue;
    const int bit = j < 63 ? static_cast<int>(j) : 63;
    if (info->colUsed & (sqlite3_uint64{1} << bit)) return true;
  }
  return false;
}

}  // namespace

int fail(sqlite3_vtab* table, int code, const std::string& message) {
  sqlite3_free(table->zErrMsg);
  table->zErrMsg = sqlite3_mprintf("%s", message.c_str());
  return code;
}

int best_index(sqlite3_vtab* base, sqlite3_index_info* info) {
  VirtualTable& table = *reinterpret_cast<VirtualTable*>(base);
  const Choice choice = choose(table, info);
  const double records = std::fmax(1.0, table.link->record_count());
  int plan = choice.plan;
  int argument = 0;
  std::string described;
  const auto use = [&](int constraint, int flag) {
    if (constraint < 0) return;
    info->aConstraintUsage[constraint].argvIndex = ++argument;
    plan |= flag;
    const int number = info->aConstraint[constraint].iColumn;
    if (!described.empty()) described += " AND ";
    described += (number < 0 ? std::string("rowid") : table.link->fields()[static_cast<size_t>(number)].name) +
                 operator_text(info->aConstraint[constraint].op);
  };
  if (choice.plan == kRowidPlan) {
    use(choice.equal, kHasEqual);
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
  } else if (choice.plan > 0) {
    use(choice.equal, kHasEqual);
    if (choice.equal < 0) {
      use(choice.lower, kHasLower);
      use(choice.upper, kHasUpper);
    }
    const std::string& file = table.link->indexes()[static_cast<size_t>(choice.plan - 1)].file;
    info->idxStr = sqlite3_mprintf("%s (%s)", file.c_str(), described.c_str());
    info->needToFreeIdxStr = 1;
    const double share = choice.equal >= 0 ? 0.001 : (argument == 2 ? 0.1 : 0.3);
    info->estimatedRows = static_cast<sqlite3_int64>(std::fmax(1.0, records * share));
    info->estimatedCost = std::log2(records) * 10 + static_cast<double>(info->estimatedRows);
  } else {
    info->estimatedCost = records;
    info->estimatedRows = static_cast<sqlite3_int64>(records);
  }
  if (reads_memos(table, info)) plan |= kReadMemos;
  info->idxNum = plan;
  return SQLITE_OK;
}

namespace {

int begin(sqlite3_vtab* base) {
  reinterpret_cast<VirtualTable*>(base)->journal.begin();
  return SQLITE_OK;
}

int commit(sqlite3_vtab* base) {
  end_transaction(*reinterpret_cast<VirtualTable*>(base));
  return SQLITE_OK;
}

}  // namespace

sqlite3_module& kordin_module() {
  static sqlite3_module module = [] {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = connect;
    m.xConnect = connect;
    m.xBestIndex = best_index;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;
    m.xOpen = open_cursor;
    m.xClose = close_cursor;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = at_end;
    m.xColumn = column;
    m.xRowid = rowid;
    m.xUpdate = update;
    m.xBegin = begin;
    m.xCommit = commit;
    m.xRollback = roll_back;
    return m;
  }();
  return module;
}

}  // namespace kordin_sqlite
