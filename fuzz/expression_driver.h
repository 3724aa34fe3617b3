// One fuzz input through the expression engine: compiled for the current table, evaluated
// plainly and as an index key, with the scratch buffer fenced by guard bytes. Shared by the
// libFuzzer target and the deterministic test that runs in every build.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"
#include "engine/errors.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/index_key.h"

namespace kordin::fuzz {

// What went wrong with one input; empty when every promise held: a failure reports exactly
// one numbered error and a success none, no result passes the end of the scratch buffer, and
// nothing is written outside it.
inline std::string run_expression_input(std::string_view input) {
  constexpr size_t kGuard = 64;
  constexpr char kGuardByte = static_cast<char>(0xA5);
  engine::EngineState& state = engine::engine();
  const size_t size = static_cast<size_t>(state.scratch_size);
  std::vector<char> fenced(size + 2 * kGuard, kGuardByte);
  char* const original = state.scratch;
  state.scratch = fenced.data() + kGuard;

  const std::string text(input.substr(0, input.find('\0')));
  std::string fault;
  auto expect_errors = [&fault](const char* step, size_t wanted) {
    const std::vector<int> reported = engine::testing::take_reported_errors();
    if (fault.empty() && reported.size() != wanted) {
      fault = std::string(step) + ": " + std::to_string(reported.size()) + " errors reported";
    }
  };
  auto check_result = [&fault, size](const char* step, const char* result) {
    const expr::ExpressionState& s = expr::expression_state();
    if (fault.empty() && result != nullptr &&
        (s.result_length < 0 || static_cast<size_t>(s.result_length) + 1 > size ||
         result[s.result_length] != '\0')) {
      fault = std::string(step) + ": result of " + std::to_string(s.result_length) + " bytes";
    }
  };

  engine::testing::take_reported_errors();
  uint8_t* block = nullptr;
  const int length = expr::compile_expression(text.c_str(), &block);
  expect_errors("compile", length < 0 ? 1 : 0);
  if (length >= 0 && (block == nullptr || std::string_view(expr::block_text(block)) != text)) {
    fault = "compile: block does not hold the text";
  }
  if (block != nullptr) {
    const char* plain = expr::evaluate_expression(block);
    expect_errors("evaluate", plain == nullptr ? 1 : 0);
    check_result("evaluate", plain);
    const char* normal = expr::evaluate_normalized(block);
    expect_errors("evaluate_normalized", normal == nullptr ? 1 : 0);
    check_result("evaluate_normalized", normal);
    const char* key = expr::evaluate_for_key(block);
    expect_errors("evaluate_for_key", key == nullptr ? 1 : 0);
    check_result("evaluate_for_key", key);
    expr::free_expression(block);
  }
  for (size_t i = 0; i < kGuard && fault.empty(); ++i) {
    if (fenced[i] != kGuardByte || fenced[kGuard + size + i] != kGuardByte) {
      fault = "scratch buffer overrun";
    }
  }
  state.scratch = original;
  return fault;
}

}  // namespace kordin::fuzz
