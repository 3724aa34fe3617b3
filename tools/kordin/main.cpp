// kordin: the command-line host of the Kordin engine.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "exit_codes.h"
#include "index_upkeep.h"
#include "session.h"

namespace kordin_tool {

namespace {

const OptionSpec kEncoding{"encoding", true};
// The help of --index on the commands that change a table (a macro, to join string literals).
#define KEEP_INDEX_HELP                                                                        \
  "  --index NTX      keeps the index NTX current (give it again for more); any other index\n" \
  "                   beside the table on its fields is reported as possibly stale\n"

constexpr char kEncodingHelp[] =
    "  --encoding CP   read the table's text in code page CP (866, cp1250, utf-8 ...) instead of\n"
    "                  the one it names (its language-driver byte or a .cpg file beside it) or,\n"
    "                  when it names none, the one its text looks like\n";
// Every command takes --encoding; these read or write no text, so it changes nothing for them.
constexpr char kEncodingIgnored[] = "  --encoding CP   taken as by every command; this one reads no text\n";

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"info", "FILE", "version, code page, memo file, date, fields and record count of a table",
       {kEncoding}, 1, 1, "", run_info},
      {"list", "FILE [--index NTX] [--filter EXPR] [--where EXPR] [--format FORMAT] [--recno] [--no-deleted]",
       "the records, in an index's order, that pass",
       {{"index", true}, {"filter", true}, {"where", true}, {"format", true}, {"no-deleted", false},
        {"recno", false}, kEncoding},
       1, 1,
       "  --index NTX      in the order of the index NTX\n"
       "  --filter EXPR    the records for which EXPR is true, through the engine's filter\n"
       "  --where EXPR     the records for which EXPR is true, tested one by one\n"
       "  --format FORMAT  table (the default, for people), csv, tsv, json or jsonl (one JSON object\n"
       "                   a line): a header row, trimmed values, ISO dates, numbers as numbers,\n"
       "                   true/false, memo text inline and the deleted flag in a column; a blank\n"
       "                   number or date, and a number that did not fit its field (stars), is\n"
       "                   null in JSON and empty in CSV and TSV\n"
       "  --recno          the record number first (the table view always shows it)\n"
       "  --no-deleted     leaves out the records marked deleted\n",
       run_list},
      {"eval", "FILE EXPR [RECNO]", "an expression's value and type on a record (default the first)",
       {kEncoding}, 2, 3, "", run_eval},
      {"get", "FILE RECNO FIELD", "one field of one record", {kEncoding}, 3, 3, "", run_get},
      {"set", "FILE RECNO FIELD VALUE [--truncate] [--index NTX]...", "replaces one field of one record",
       {{"truncate", false}, kKeepIndex, kEncoding}, 4, 4,
       "  VALUE is checked against the field: a date as 1999-12-31 or 19991231 (a real day), a\n"
       "  number that fits the width and decimals, true/false/yes/no/t/f/y/n, text that fits;\n"
       "  an empty VALUE blanks the field. A value that does not fit changes nothing (exit 3).\n"
       "  --truncate       cuts text longer than the field instead of refusing it\n"
       KEEP_INDEX_HELP,
       run_set},
      {"memo", "FILE RECNO FIELD [--set TEXT]", "a record's memo, shown or replaced",
       {{"set", true}, kEncoding}, 3, 3, "  --set TEXT      replaces the memo with TEXT\n", run_memo},
      {"import-picture", "FILE RECNO FIELD BMP", "a bitmap file stored in a memo field", {}, 4, 4, "",
       run_import_picture},
      {"index", "FILE NTX EXPR [--for COND]", "builds an index (of the records for which COND is true)",
       {{"for", true}, kEncoding}, 3, 3,
       "  EXPR is a character expression: STR(QTY,5) for a number, DTOS(BORN) for a date\n"
       "  --for COND       only the records for which COND is true\n",
       run_index},
      {"reindex", "FILE NTX...", "rebuilds the indexes of a table", {}, 2, SIZE_MAX, "", run_reindex},
      {"seek", "FILE NTX KEY", "the record of a key (or the next one)", {kEncoding}, 3, 3,
       "  KEY is typed as the key's type reads: a number (5, -0.5), a date (1999-12-31 or\n"
       "  19991231), or text, of which the start is enough (SMI); exit 1 when not found\n",
       run_seek},
      {"check", "FILE NTX", "tests an index against its table (exit 0 when consistent, 1 when not)", {}, 2, 2,
       "  Every key points at its record and is the key that record gives, in order, each record\n"
       "  once; a conditional index holds exactly the records that pass its condition, a unique\n"
       "  one each key of the table once. Tables of any size; no lock is taken.\n",
       run_check},
      {"create", "FILE NAME:TYPE:LEN[:DEC]...", "creates a table (and its memo file)", {}, 2, SIZE_MAX, "",
       run_create},
      {"copy", "FILE TARGET [--structure]", "copies the records not deleted (or only the fields)",
       {{"structure", false}}, 2, 2, "  --structure     copies the fields only, no records\n", run_copy},
      {"append", "FILE SOURCE [--index NTX]...", "appends the records of SOURCE, fields paired by name",
       {kKeepIndex}, 2, 2, KEEP_INDEX_HELP, run_append},
      {"delete", "FILE RECNO... | FILE --range FIRST LAST [--index NTX]...",
       "marks records deleted (or removes a range)", {{"range", false}, kKeepIndex}, 2, SIZE_MAX,
       "  --range          removes the records FIRST to LAST from the file\n" KEEP_INDEX_HELP, run_delete},
      {"recall", "FILE RECNO... [--index NTX]...", "marks deleted records active again", {kKeepIndex}, 2,
       SIZE_MAX, KEEP_INDEX_HELP, run_recall},
      {"zap", "FILE [--index NTX]...", "removes every record", {kKeepIndex}, 1, 1, KEEP_INDEX_HELP, run_zap},
      {"pack", "FILE [--index NTX]...", "removes the deleted records and compacts the memo file",
       {kKeepIndex}, 1, 1, KEEP_INDEX_HELP, run_pack},
      {"browse", "FILE [--index NTX] [--title T] [--filter EXPR] [--edit]",
       "the table in a browse window (headless: a picture of its first page)",
       {{"index", true}, {"title", true}, {"filter", true}, {"edit", false}, kEncoding}, 1, 1,
       "  --index NTX      in the order of the index NTX\n"
       "  --title T        the window's caption (default the table's name)\n"
       "  --filter EXPR    only the records for which EXPR is true\n"
       "  --edit           a double click edits the cell (Enter keeps the entry, Escape drops it);\n"
       "                   Edit > Update edits the record's first field, Add appends a record and\n"
       "                   edits it, Delete marks the record deleted (it leaves the window;\n"
       "                   kordin recall brings it back); greyed without --edit\n"
       "The window shows the text as list does (the same code page), dates with four-digit years\n"
       "and the start of each memo's text.\n",
       run_browse},
      {"print", "FILE [--index NTX]", "prints the table as its browse window does, on the default printer",
       {{"index", true}, kEncoding}, 1, 1,
       "  --index NTX      in the order of the index NTX\n"
       "The default printer is the profile's device entry: at first a PDF printer that writes\n"
       "into the spool folder ($KORDIN_SPOOL, else $XDG_DATA_HOME/kordin/spool, else\n"
       "~/.local/share/kordin/spool); the path of the document (or the print queue it went\n"
       "to) is printed at the end.\n",
       run_print},
      {"export", "FILE --to sqlite:OUT.db|postgres:CONNINFO [--table NAME] [--index NTX] [--deleted]",
       "copies a table into a SQLite or PostgreSQL database",
       {{"to", true}, {"table", true}, {"index", true}, {"deleted", false}, {"replace", false},
        {"batch", true}, kEncoding},
       1, 1,
       "  --to DEST        sqlite:FILE, or postgres:CONNINFO (a libpq connection string)\n"
       "  --table NAME     the SQL table (default the file's base name)\n"
       "  --index NTX      the index whose key becomes an SQL index of the table\n"
       "  --deleted        the records marked deleted go too, with a _deleted column\n"
       "  --replace        drops a table of that name first\n"
       "  --batch N        records per transaction (default 10000)\n"
       "Blank dates and numbers and overflow stars are NULL; a value that cannot be typed is\n"
       "NULL as well and reported with its record and field (exit 3).\n",
       run_export},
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
  std::fprintf(out, "\n%s", kordin_tool::kExitCodesHelp);
}

// Goes with exit code 2, so it is written to standard error and keeps piped output free of it.
void print_command_usage(const Command& command) {
  std::fprintf(stderr, "usage: kordin %s %s\n", command.name, command.usage);
}

bool reads_text(const Command& command) {
  for (const kordin_tool::OptionSpec& option : command.options) {
    if (std::strcmp(option.name, kordin_tool::kEncoding.name) == 0) return true;
  }
  return false;
}

void print_command_help(const Command& command) {
  std::printf("usage: kordin %s %s\n\n%s\n", command.name, command.usage, command.summary);
  // The options first, then --encoding, then any notes after them (lines not indented).
  const std::string details = command.details;
  size_t notes = 0;
  while (notes < details.size() && details[notes] == ' ') {
    const size_t end = details.find('\n', notes);
    notes = end == std::string::npos ? details.size() : end + 1;
  }
  std::printf("\noptions:\n%s%s%s", details.substr(0, notes).c_str(),
              reads_text(command) ? kordin_tool::kEncodingHelp : kordin_tool::kEncodingIgnored,
              details.substr(notes).c_str());
}

int run_command(const Command& command, const kordin_tool::Arguments& arguments) {
  if (kordin_tool::asks_for_help(arguments)) {
    print_command_help(command);
    return 0;
  }
  kordin_tool::Invocation invocation;
  std::vector<kordin_tool::OptionSpec> options = command.options;
  if (!reads_text(command)) options.push_back(kordin_tool::kEncoding);
  if (!kordin_tool::parse_arguments(arguments, options, invocation) ||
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
  int code = command.run(invocation);
  if (code == 2) print_command_usage(command);
  // A command fails with 1; the failure it reported tells which code that is.
  if (code == 1) code = kordin_tool::failure_code();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // argc is tested first because argv[1] is a null pointer when no command was given. That case
  // shares the usage text but counts as a mistake, with exit code 2.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    print_usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    // The version of the library this tool runs on, as KDGETVERSION gives it (without the blank).
    std::string version = kordin_tool::text_of(KDGETVERSION());
    // Cuts after the last character that is not a blank: for "1.2 " that is position 2, so erasing
    // starts at 3. In a string of blanks only, npos + 1 wraps to 0 and everything goes.
    version.erase(version.find_last_not_of(' ') + 1);
    std::printf("kordin %s\n", version.c_str());
    return 0;
  }
  for (const Command& command : kordin_tool::commands()) {
    // The name must match exactly, including its case.
    if (std::strcmp(argv[1], command.name) == 0) {
      // Skips the program and command names; with nothing after the command the range is empty,
      // which the demo command accepts.
      return run_command(command, kordin_tool::Arguments(argv + 2, argv + argc));
    }
  }
  std::fprintf(stderr, "kordin: unknown command '%s'\n", argv[1]);
  print_usage(stderr);
  return 2;
}
