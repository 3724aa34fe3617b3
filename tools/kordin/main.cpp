// kordin: the command-line host of the Kordin engine.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "session.h"

namespace kordin_tool {

namespace {

const OptionSpec kEncoding{"encoding", true};
constexpr char kEncodingHelp[] =
    "  --encoding CP   read the table's text in code page CP (866, cp1250, utf-8 ...) instead of\n"
    "                  the one it names (its language-driver byte or a .cpg file beside it)\n";

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"info", "FILE", "version, code page, memo file, date, fields and record count of a table",
       {kEncoding}, 1, 1, kEncodingHelp, run_info},
      {"list", "FILE [--index NTX] [--filter EXPR] [--where EXPR] [--format FORMAT] [--no-deleted]",
       "the records, in an index's order, that pass",
       {{"index", true}, {"filter", true}, {"where", true}, {"format", true}, {"no-deleted", false},
        kEncoding},
       1, 1,
       "  --index NTX      in the order of the index NTX\n"
       "  --filter EXPR    the records for which EXPR is true, through the engine's filter\n"
       "  --where EXPR     the records for which EXPR is true, tested one by one\n"
       "  --format FORMAT  table (the default, for people), csv, tsv or json: a header row, trimmed\n"
       "                   values, ISO dates, numbers as numbers, true/false, memo text inline and\n"
       "                   the deleted flag in a column\n"
       "  --no-deleted     leaves out the records marked deleted\n",
       run_list},
      {"eval", "FILE EXPR [RECNO]", "an expression's value and type on a record (default the first)",
       {kEncoding}, 2, 3, kEncodingHelp, run_eval},
      {"get", "FILE RECNO FIELD", "one field of one record", {kEncoding}, 3, 3, kEncodingHelp, run_get},
      {"set", "FILE RECNO FIELD VALUE", "replaces one field of one record", {kEncoding}, 4, 4,
       kEncodingHelp, run_set},
      {"memo", "FILE RECNO FIELD [--set TEXT]", "a record's memo, shown or replaced",
       {{"set", true}, kEncoding}, 3, 3, "  --set TEXT      replaces the memo with TEXT\n", run_memo},
      {"import-picture", "FILE RECNO FIELD BMP", "a bitmap file stored in a memo field", {}, 4, 4, "",
       run_import_picture},
      {"index", "FILE NTX EXPR [--for COND]", "builds an index (of the records for which COND is true)",
       {{"for", true}}, 3, 3, "  --for COND      only the records for which COND is true\n", run_index},
      {"reindex", "FILE NTX...", "rebuilds the indexes of a table", {}, 2, SIZE_MAX, "", run_reindex},
      {"seek", "FILE NTX KEY", "the record of a key (or the next one)", {kEncoding}, 3, 3, kEncodingHelp,
       run_seek},
      {"check", "FILE NTX", "tests an index against its table (exit 0 when consistent)", {}, 2, 2, "",
       run_check},
      {"create", "FILE NAME:TYPE:LEN[:DEC]...", "creates a table (and its memo file)", {}, 2, SIZE_MAX, "",
       run_create},
      {"copy", "FILE TARGET [--structure]", "copies the records not deleted (or only the fields)",
       {{"structure", false}}, 2, 2, "  --structure     copies the fields only, no records\n", run_copy},
      {"append", "FILE SOURCE", "appends the records of SOURCE, fields paired by name", {}, 2, 2, "",
       run_append},
      {"delete", "FILE RECNO... | FILE --range FIRST LAST", "marks records deleted (or removes a range)",
       {{"range", false}}, 2, SIZE_MAX, "  --range         removes the records FIRST to LAST from the file\n",
       run_delete},
      {"recall", "FILE RECNO...", "marks deleted records active again", {}, 2, SIZE_MAX, "", run_recall},
      {"zap", "FILE", "removes every record", {}, 1, 1, "", run_zap},
      {"pack", "FILE", "removes the deleted records and compacts the memo file", {}, 1, 1, "", run_pack},
      {"browse", "FILE [--index NTX] [--title T] [--filter EXPR] [--edit]",
       "the table in a browse window (headless: a picture of its first page)",
       {{"index", true}, {"title", true}, {"filter", true}, {"edit", false}}, 1, 1,
       "  --index NTX      in the order of the index NTX\n"
       "  --title T        the window's caption (default the table's name)\n"
       "  --filter EXPR    only the records for which EXPR is true\n"
       "  --edit           a double click edits the cell (Enter keeps the entry, Escape drops it)\n",
       run_browse},
      {"print", "FILE [--index NTX]", "prints the table as its browse window does, on the default printer",
       {{"index", true}}, 1, 1,
       "  --index NTX      in the order of the index NTX\n"
       "The default printer is the profile's device entry: at first a PDF printer that writes\n"
       "into the spool folder ($KORDIN_SPOOL, else $XDG_DATA_HOME/kordin/spool, else\n"
       "~/.local/share/kordin/spool); the path of the document (or the print queue it went\n"
       "to) is printed at the end.\n",
       run_print},
      {"locks", "FILE [--index NTX]", "the locks other programs hold on a table, its memo and an index",
       {{"index", true}}, 1, 1,
       "  --index NTX      the locks of the index NTX too\n"
       "Each lock is named by what it means (a record, the append lock, the whole file, the index,\n"
       "the share mode of an open) with the process that holds it where this machine can tell\n"
       "(a local disk); on a network file system it shows every client's locks as held.\n",
       run_locks},
      {"demo", "[FOLDER]", "a tour of the engine on the embedded sample table", {}, 0, 1, "", run_demo},
  };
  return list;
}

}  // namespace kordin_tool

namespace {

using kordin_tool::Command;

void print_usage(FILE* out) {
  std::fprintf(out,
               "usage: kordin COMMAND [ARGUMENTS]   (kordin COMMAND --help for one command)\n\ncommands:\n");
  for (const Command& c : kordin_tool::commands()) {
    std::fprintf(out, "  %-14s %-31s %s\n", c.name, c.usage, c.summary);
  }
  std::fprintf(out, "\n  kordin --version                               the version of the library the tool runs on\n");
}

void print_command_usage(const Command& command) {
  std::fprintf(stderr, "usage: kordin %s %s\n", command.name, command.usage);
}

void print_command_help(const Command& command) {
  std::printf("usage: kordin %s %s\n\n%s\n", command.name, command.usage, command.summary);
  if (command.details[0] != '\0') std::printf("\noptions:\n%s", command.details);
}

int run_command(const Command& command, const kordin_tool::Arguments& arguments) {
  if (kordin_tool::asks_for_help(arguments)) {
    print_command_help(command);
    return 0;
  }
  kordin_tool::Invocation invocation;
  if (!kordin_tool::parse_arguments(arguments, command.options, invocation) ||
      invocation.count() < command.least || invocation.count() > command.most) {
    print_command_usage(command);
    return 2;
  }
  if (invocation.has("encoding") && !kordin_tool::code_page_by_name(invocation.value("encoding"))) {
    std::fprintf(stderr, "kordin: unknown encoding '%s'; known:", invocation.value("encoding").c_str());
    for (const kordin_tool::CodePage& page : kordin_tool::single_byte_code_pages()) {
      std::fprintf(stderr, " %d", page.number);
    }
    std::fprintf(stderr, " utf-8\n");
    return 2;
  }
  kordin_tool::start_session();
  const int code = command.run(invocation);
  if (code == 2) print_command_usage(command);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    print_usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    // The version of the library this tool runs on, as KDGETVERSION gives it (without the blank).
    std::string version = kordin_tool::text_of(KDGETVERSION());
    version.erase(version.find_last_not_of(' ') + 1);
    std::printf("kordin %s\n", version.c_str());
    return 0;
  }
  for (const Command& command : kordin_tool::commands()) {
    if (std::strcmp(argv[1], command.name) == 0) {
      return run_command(command, kordin_tool::Arguments(argv + 2, argv + argc));
    }
  }
  std::fprintf(stderr, "kordin: unknown command '%s'\n", argv[1]);
  print_usage(stderr);
  return 2;
}
