// kordin eval FILE EXPR [RECNO] and kordin list FILE --where EXPR.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "session.h"
#include "terminal_text.h"

namespace kordin_tool {

namespace {

constexpr int kErrorTextBytes = 96;

// Drops the error a probe of the result type left behind.
void forget_engine_error() {
  char text[kErrorTextBytes];
  KDERRSTRING(text);
}

// The exports give a value only of their own type, so the type is found by asking each in
// turn: logical, number, character (its length first), then date (as DTOS).
void print_value(const std::string& expression) {
  char logical[4] = {};
  double number = 0;
  if (KDEVALLOGICAL(expression.c_str(), logical)) {
    std::printf("L %s\n", logical);
  } else if (KDEVALDOUBLE(expression.c_str(), &number)) {
    std::printf("N %.15g\n", number);
  } else if (KDEVALDOUBLE(("LEN((" + expression + "))").c_str(), &number)) {
    std::string text(static_cast<size_t>(number), ' ');
    if (!text.empty()) KDEVALSTRING(expression.c_str(), text.data());
    std::printf("C \"%s\"\n", to_terminal(text).c_str());
  } else {
    forget_engine_error();
    char date[9] = {};
    KDEVALSTRING(("DTOS((" + expression + "))").c_str(), date);
    std::printf("D %s\n", date);
  }
}

bool parse_record_number(const std::string& text, int32_t& number) {
  number = record_number_argument(text);
  return number != 0;
}

void print_heading(const std::vector<Field>& fields) {
  std::printf("%6s %s", "recno", " ");
  for (const Field& f : fields) std::printf(" %-*s", f.length, f.name.c_str());
  std::printf("\n");
}

void print_record(const std::vector<Field>& fields, const std::string& record) {
  std::printf("%6d %c", KDRECNO(), record[0] == '*' ? '*' : ' ');
  for (const Field& f : fields) {
    const std::string_view bytes = std::string_view(record).substr(static_cast<size_t>(f.offset),
                                                                   static_cast<size_t>(f.length));
    std::printf(" %s", to_terminal(bytes).c_str());
  }
  std::printf("\n");
}

}  // namespace

int run_eval(const Arguments& arguments) {
  if (arguments.size() != 2 && arguments.size() != 3) return 2;
  int32_t record = 1;
  if (arguments.size() == 3 && !parse_record_number(arguments[2], record)) return 2;
  if (!open_read_only(arguments[0])) return 1;
  const bool positioned = arguments.size() == 3 ? KDGO(record) != 0 : (KDTOP(), true);
  const std::string& expression = arguments[1];
  if (!positioned || !KDEVAL(expression.c_str())) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: no record to evaluate\n");
    KDCLOSE();
    return 1;
  }
  print_value(expression);
  KDCLOSE();
  return 0;
}

int run_list_where(const Arguments& arguments) {
  if (arguments.size() != 3 || arguments[1] != "--where") return run_list(arguments);
  if (!open_read_only(arguments[0])) return 1;
  const std::string& expression = arguments[2];
  const std::vector<Field> fields = current_fields();
  std::string record(static_cast<size_t>(KDRECSIZE()), ' ');
  KDTOP();
  char logical[3];
  if (!KDEVAL(expression.c_str()) || !KDEVALLOGICAL(expression.c_str(), logical)) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: the expression is not logical\n");
    KDCLOSE();
    return 1;
  }
  print_heading(fields);
  for (; !KDEOF(); KDSKIP(1)) {
    if (KDEVALLOGICAL(expression.c_str(), logical) && logical[1] == 'T' && KDRECORD(record.data())) {
      print_record(fields, record);
    }
  }
  const bool failed = print_engine_error();
  KDCLOSE();
  return failed ? 1 : 0;
}

}  // namespace kordin_tool
