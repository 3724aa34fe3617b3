// kordin demo: what the engine can do so far, on the sample table embedded in the tool.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "command.h"
#include "demo.h"
#include "session.h"
#include "code_pages.h"

extern const unsigned char kSampleCustomers[];
extern const std::size_t kSampleCustomers_size;

namespace kordin_tool {

void heading(const char* text) { std::printf("\n== %s\n", text); }

namespace {

namespace fs = std::filesystem;

// Opening the stream truncates an existing file, so each run starts from the same records although
// the demo changes them. The result is false when the file cannot be opened.
bool write_sample(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(kSampleCustomers),
            static_cast<std::streamsize>(kSampleCustomers_size));
  return static_cast<bool>(out);
}

// Keeps the demo's language changes out of the user's own profile.
void use_demo_profile(const fs::path& folder) {
  // A profile already named in the environment is kept; only without one does the demo point the
  // variable into its own folder.
  if (!std::getenv("KORDIN_WININI")) {
    setenv("KORDIN_WININI", (folder / "win.ini").c_str(), 1);
  }
}

// Opens the table twice (the second work area's number is returned) and selects the first.
int16_t show_opening(const std::string& table) {
  heading("Opening the table");
  // The name is given in capitals and without an extension, while the file on disk is
  // customers.dbf.
  const int16_t area = KDUSEDBF(table.c_str());
  std::printf("KDUSEDBF(\"%s\") -> work area %d\n", table.c_str(), area);
  std::printf("KDDBFNAME() -> %s\n", text_of(KDDBFNAME()).c_str());
  std::printf("KDNUMRECS() -> %d records of %d bytes, %d fields\n", KDNUMRECS(), KDRECSIZE(),
              KDFIELDCOUNT());
  for (const Field& f : current_fields()) {
    std::printf("  %-10s %c %3d.%d at %d\n", f.name.c_str(), f.type, f.length, f.decimals, f.offset);
  }
  std::printf("Opening the same table by another spelling gives the same work area: %d\n",
              KDUSEDBF("customers.dbf"));
  const int16_t again = KDUSEDBFAGAIN(table.c_str());
  std::printf("KDUSEDBFAGAIN opens a second work area on it: %d\n", again);
  std::printf("KDSETALIAS(\"CUST\", %d) -> %d\n", area, KDSETALIAS("CUST", area));
  // The first area has to be current again on return, because run_demo reads its number with
  // KDDBFCURRENT and the next steps work on the current area.
  std::printf("KDSELECTDBF(%d) -> the previous area was %d\n", area, KDSELECTDBF(area));
  return again;
}

// The demo's own text is in Windows-1252, such as the byte 0xFC in "M\xFCnchen", and must become
// UTF-8 before it is printed.
std::string field(const char* name) { return decode(text_of(KDFIELDTRIM(name)), code_page_by_number(1252)); }

void show_changes() {
  heading("Appending and changing records");
  // The result is stored first because C++ leaves the order of a call's arguments open, and
  // KDRECNO and KDNUMRECS must see the table after the append.
  const int16_t appended = KDAPPENDBLANK();
  std::printf("KDAPPENDBLANK() -> %d: record %d of %d, blank\n", appended, KDRECNO(), KDNUMRECS());
  const double balance = 777.7;
  KDREPLSTRING("NAME", "Nakamura");
  KDREPLSTRING("CITY", "Tokyo");
  KDREPLDOUBLE("BALANCE", &balance);
  KDREPLDATE("BORN", "05-Jan-1993");
  KDREPLLOGICAL("ACTIVE", -1);
  std::printf("KDREPL... and KDWRITE() -> %d\n", KDWRITE());
  const int16_t moved = KDGO(2);
  std::printf("KDGO(2) -> %d: %s of %s\n", moved, field("NAME").c_str(), field("CITY").c_str());
  KDREPLSTRING("CITY", "M\xFCnchen");
  const int16_t written = KDWRITE();
  std::printf("KDREPLSTRING(\"CITY\", \"%s\") and KDWRITE() -> %d\n", field("CITY").c_str(),
              written);
}

void show_walk() {
  heading("Walking the table: KDTOP, KDSKIP(1) until KDEOF");
  for (KDTOP(); !KDEOF(); KDSKIP(1)) {
    std::printf("  %2d %-20s %-15s %10s %s %s\n", KDRECNO(), field("NAME").c_str(),
                field("CITY").c_str(), text_of(KDFIELD("BALANCE")).c_str(),
                text_of(KDDATEFORMAT("BORN")).c_str(), KDTRUE("ACTIVE") ? "active" : "");
  }
  // The loop above stopped at the end of the table, so this skip starts there. Its result is
  // stored so that KDEOF and KDRECNO are asked afterwards.
  const int16_t skipped = KDSKIP(1);
  std::printf("KDSKIP(1) at the end -> %d, KDEOF() -> %d, KDRECNO() -> %d\n", skipped, KDEOF(),
              KDRECNO());
}

void show_locks(int16_t area, int16_t again) {
  heading("Locks between work areas");
  KDGO(3);
  // The first work area holds record 3 from here until its KDUNLOCK below; the second area runs
  // into that lock.
  const int16_t record_locked = KDLOCKRECORD();
  std::printf("Work area %d: KDGO(3), KDLOCKRECORD() -> %d\n", area, record_locked);
  KDSELECTDBF(again);
  // With locks off, going to record 3 does not already ask for the record that the other area
  // holds.
  KDSETLOCKS(0);
  KDGO(3);
  std::printf("Work area %d: KDISRECLOCKED() on record 3 -> %d\n", again, KDISRECLOCKED());
  KDLOCKRETRY(0, 0);
  // Refused while the other area holds record 3. The retry settings just made let the call return
  // at once instead of waiting or asking.
  const int16_t refused = KDLOCKDBF();
  char error[96] = {};
  KDERRSTRING(error);
  std::printf("Work area %d: KDLOCKDBF() without waiting or asking -> %d (%s)\n", again, refused,
              error);
  // The lock is given up from the area that took it, after which the second area can lock the
  // whole file.
  KDSELECTDBF(area);
  std::printf("Work area %d: KDUNLOCK() -> %d\n", area, KDUNLOCK());
  KDSELECTDBF(again);
  // Stored before the printf, since KDUNLOCK is one of its arguments and must run after the lock.
  const int16_t file_locked = KDLOCKDBF();
  std::printf("Work area %d: KDLOCKDBF() -> %d, then KDUNLOCK() -> %d\n", again, file_locked,
              KDUNLOCK());
  // Locks and retries are switched on again and the first area selected, so the later parts do not
  // inherit the settings of this one.
  KDSETLOCKS(1);
  KDLOCKRETRY(1, 1);
  KDSELECTDBF(area);
}

void show_errors_in_languages(const fs::path& folder) {
  heading("Errors, in the six languages");
  // A table that does not exist provokes the same error in each language.
  const std::string missing = (folder / "NOSUCH").string();
  for (int16_t language : {0, 3, 4, 5, 6, 7}) {
    // The language is set before the failing open, so both the error and the reading of its text
    // happen under it.
    KDSETLANGUAGE(language);
    KDUSEDBF(missing.c_str());
    char text[96] = {};
    KDERRSTRING(text);
    std::printf("  language %d: %s\n", language, decode(text, code_page_by_number(1252)).c_str());
  }
  // Later parts print engine messages too, so the language goes back to 0.
  KDSETLANGUAGE(0);
}

void show_dates() {
  heading("Dates of the last update, by date format");
  for (int16_t format : {0, 1, 2, 4, 5}) {
    KDSETDATE(format);
    std::printf("  KDSETDATE(%d): %s\n", format, text_of(KDDBFDATE()).c_str());
  }
  KDSETDATE(0);
}

}  // namespace

int run_demo(const Invocation& invocation) {
  const fs::path folder = invocation.count() == 0 ? fs::temp_directory_path() / "kordin-demo"
                                                  : fs::path(invocation.at(0));
  std::error_code error;
  // A failure is not reported here; it shows when write_sample cannot open its file in the folder.
  fs::create_directories(folder, error);
  use_demo_profile(folder);
  const fs::path file = folder / "customers.dbf";
  if (!write_sample(file)) {
    std::fprintf(stderr, "kordin: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("Kordin %s demo in %s\n", text_of(KDGETVERSION()).c_str(), folder.c_str());
  const int16_t again = show_opening((folder / "CUSTOMERS").string());
  // Valid only after show_opening, which leaves the first of the two work areas selected and
  // returns the second.
  const int16_t area = KDDBFCURRENT();
  show_changes();
  show_walk();
  show_locks(area, again);
  show_dates();
  show_errors_in_languages(folder);
  show_windows(folder, (folder / "CUSTOMERS").string());
  show_browse(folder, (folder / "CUSTOMERS").string());
  show_tables(folder);
  heading("Closing");
  std::printf("KDCLOSEALL() -> %d; the header now carries today's date and the count.\n",
              KDCLOSEALL());
  heading("The records");
  // The tables are closed by now, so the list command opens the file afresh and shows what was
  // stored. Its exit code becomes the demo's.
  Invocation list;
  list.positional.push_back(file.string());
  return run_list(list);
}

}  // namespace kordin_tool
