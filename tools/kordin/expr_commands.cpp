// kordin eval FILE EXPR [RECNO]: an expression's value and type on a record.
#include <cstdint>
#include <cstdio>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "session.h"
#include "table_facts.h"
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
void print_value(const std::string& expression, const TableFacts& facts) {
  char logical[4] = {};
  double number = 0;
  if (KDEVALLOGICAL(expression.c_str(), logical)) {
    std::printf("L %s\n", logical);
  } else if (KDEVALDOUBLE(expression.c_str(), &number)) {
    std::printf("N %.15g\n", number);
  } else if (KDEVALDOUBLE(("LEN((" + expression + "))").c_str(), &number)) {
    std::string text(static_cast<size_t>(number), ' ');
    if (!text.empty()) KDEVALSTRING(expression.c_str(), text.data());
    std::printf("C \"%s\"\n", escape_controls(decode(text, facts.page)).c_str());
  } else {
    forget_engine_error();
    char date[9] = {};
    KDEVALSTRING(("DTOS((" + expression + "))").c_str(), date);
    std::printf("D %s\n", date);
  }
}

}  // namespace

int run_eval(const Invocation& invocation) {
  int32_t record = 1;
  if (invocation.count() == 3 && (record = record_number_argument(invocation.at(2))) == 0) return 2;
  TableFacts facts;
  if (!open_table_with_facts(invocation.at(0), invocation.value("encoding"), false, facts)) return 1;
  if (invocation.count() == 3 && !go_to_record(invocation.at(0), record)) {
    KDCLOSE();
    return 1;
  }
  if (invocation.count() != 3) KDTOP();
  const std::string expression = encode(invocation.at(1), facts.page);
  if (!KDEVAL(expression.c_str())) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: no record to evaluate\n");
    KDCLOSE();
    return 1;
  }
  print_value(expression, facts);
  KDCLOSE();
  return 0;
}

}  // namespace kordin_tool
