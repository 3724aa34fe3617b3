// kordin: the command-line host of the Kordin engine.
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"
#include "session.h"

namespace kordin_tool {

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"info", "FILE", "header, date, fields and record count of a table", run_info},
      {"list", "FILE [--index NTX] [--filter EXPR]", "the records, in an index's order, that pass",
       run_list_where},
      {"eval", "FILE EXPR [RECNO]", "an expression's value and type on a record (default the first)", run_eval},
      {"get", "FILE RECNO FIELD", "one field of one record", run_get},
      {"set", "FILE RECNO FIELD VALUE", "replaces one field of one record", run_set},
      {"memo", "FILE RECNO FIELD [--set TEXT]", "a record's memo, shown or replaced", run_memo},
      {"import-picture", "FILE RECNO FIELD BMP", "a bitmap file stored in a memo field", run_import_picture},
      {"index", "FILE NTX EXPR [--for COND]", "builds an index (of the records for which COND is true)", run_index},
      {"reindex", "FILE NTX...", "rebuilds the indexes of a table", run_reindex},
      {"seek", "FILE NTX KEY", "the record of a key (or the next one)", run_seek},
      {"check", "FILE NTX", "tests an index against its table (exit 0 when consistent)", run_check},
      {"create", "FILE NAME:TYPE:LEN[:DEC]...", "creates a table (and its memo file)", run_create},
      {"copy", "FILE TARGET [--structure]", "copies the records not deleted (or only the fields)", run_copy},
      {"append", "FILE SOURCE", "appends the records of SOURCE, fields paired by name", run_append},
      {"delete", "FILE RECNO... | FILE --range FIRST LAST", "marks records deleted (or removes a range)", run_delete},
      {"recall", "FILE RECNO...", "marks deleted records active again", run_recall},
      {"zap", "FILE", "removes every record", run_zap},
      {"pack", "FILE", "removes the deleted records and compacts the memo file", run_pack},
      {"demo", "[FOLDER]", "a tour of the engine on the embedded sample table", run_demo},
  };
  return list;
}

}  // namespace kordin_tool

namespace {

void print_usage() {
  std::fprintf(stderr, "usage: kordin COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const kordin_tool::Command& c : kordin_tool::commands()) {
    std::fprintf(stderr, "  %-14s %-31s %s\n", c.name, c.usage, c.summary);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    print_usage();
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    // The version of the library this tool runs on, as KDGETVERSION gives it (without the blank).
    std::string version = kordin_tool::text_of(KDGETVERSION());
    version.erase(version.find_last_not_of(' ') + 1);
    std::printf("kordin %s\n", version.c_str());
    return 0;
  }
  for (const kordin_tool::Command& command : kordin_tool::commands()) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    kordin_tool::start_session();
    const kordin_tool::Arguments arguments(argv + 2, argv + argc);
    const int code = command.run(arguments);
    if (code == 2) std::fprintf(stderr, "usage: kordin %s %s\n", command.name, command.usage);
    return code;
  }
  std::fprintf(stderr, "kordin: unknown command '%s'\n", argv[1]);
  print_usage();
  return 2;
}
