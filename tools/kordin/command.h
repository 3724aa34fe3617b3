// The commands of the kordin tool.
#pragma once

#include <string>
#include <vector>

namespace kordin_tool {

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;    // the arguments, for the help text
  const char* summary;  // one line
  int (*run)(const Arguments& arguments);  // the exit code
};

// Every command, in the order the help lists them.
const std::vector<Command>& commands();

int run_info(const Arguments& arguments);
int run_list(const Arguments& arguments);
int run_get(const Arguments& arguments);
int run_set(const Arguments& arguments);
int run_demo(const Arguments& arguments);
int run_eval(const Arguments& arguments);
int run_list_where(const Arguments& arguments);  // run_list without --where
int run_memo(const Arguments& arguments);
int run_import_picture(const Arguments& arguments);
int run_create(const Arguments& arguments);
int run_copy(const Arguments& arguments);
int run_append(const Arguments& arguments);
int run_delete(const Arguments& arguments);
int run_recall(const Arguments& arguments);
int run_zap(const Arguments& arguments);
int run_pack(const Arguments& arguments);
int run_index(const Arguments& arguments);
int run_reindex(const Arguments& arguments);
int run_seek(const Arguments& arguments);
int run_check(const Arguments& arguments);
int run_browse(const Arguments& arguments);

}  // namespace kordin_tool
