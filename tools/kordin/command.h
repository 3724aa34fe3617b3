// The commands of the kordin tool.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace kordin_tool {

struct Command {
  const char* name;
  const char* usage;    // the arguments, for the help text
  const char* summary;  // one line
  std::vector<OptionSpec> options;
  size_t least, most;                        // how many positional arguments it takes
  const char* details;                       // the options explained, for --help (may be empty)
  int (*run)(const Invocation& invocation);  // the exit code; 2 asks for the usage line
};

// Every command, in the order the help lists them.
const std::vector<Command>& commands();

int run_info(const Invocation& invocation);
int run_list(const Invocation& invocation);
int run_get(const Invocation& invocation);
int run_set(const Invocation& invocation);
int run_demo(const Invocation& invocation);
int run_eval(const Invocation& invocation);
int run_memo(const Invocation& invocation);
int run_import_picture(const Invocation& invocation);
int run_create(const Invocation& invocation);
int run_copy(const Invocation& invocation);
int run_append(const Invocation& invocation);
int run_delete(const Invocation& invocation);
int run_recall(const Invocation& invocation);
int run_zap(const Invocation& invocation);
int run_pack(const Invocation& invocation);
int run_index(const Invocation& invocation);
int run_reindex(const Invocation& invocation);
int run_seek(const Invocation& invocation);
int run_check(const Invocation& invocation);
int run_browse(const Invocation& invocation);
int run_print(const Invocation& invocation);
int run_export(const Invocation& invocation);

}  // namespace kordin_tool
