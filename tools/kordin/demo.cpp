// kordin demo: what the engine can do so far, on the sample table embedded in the tool.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "command.h"
#include "session.h"

extern const unsigned char kSampleCustomers[];
extern const std::size_t kSampleCustomers_size;

namespace kordin_tool {

namespace {

namespace fs = std::filesystem;

void heading(const char* text) { std::printf("\n== %s\n", text); }

bool write_sample(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(kSampleCustomers),
            static_cast<std::streamsize>(kSampleCustomers_size));
  return static_cast<bool>(out);
}

// Keeps the demo's language changes out of the user's own profile.
void use_demo_profile(const fs::path& folder) {
  if (!std::getenv("KORDIN_WININI")) {
    setenv("KORDIN_WININI", (folder / "win.ini").c_str(), 1);
  }
}

void show_opening(const std::string& table) {
  heading("Opening the table");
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
  std::printf("KDSELECTDBF(%d) -> the previous area was %d\n", area, KDSELECTDBF(area));
}

void show_errors_in_languages(const fs::path& folder) {
  heading("Errors, in the six languages");
  const std::string missing = (folder / "NOSUCH").string();
  for (int16_t language : {0, 3, 4, 5, 6, 7}) {
    KDSETLANGUAGE(language);
    KDUSEDBF(missing.c_str());
    char text[96] = {};
    KDERRSTRING(text);
    std::printf("  language %d: %s\n", language, text);
  }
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

int run_demo(const Arguments& arguments) {
  if (arguments.size() > 1) return 2;
  const fs::path folder = arguments.empty() ? fs::temp_directory_path() / "kordin-demo"
                                            : fs::path(arguments[0]);
  std::error_code error;
  fs::create_directories(folder, error);
  use_demo_profile(folder);
  const fs::path file = folder / "customers.dbf";
  if (!write_sample(file)) {
    std::fprintf(stderr, "kordin: cannot write %s\n", file.c_str());
    return 1;
  }
  std::printf("Kordin %s demo in %s\n", text_of(KDGETVERSION()).c_str(), folder.c_str());
  show_opening((folder / "CUSTOMERS").string());
  show_dates();
  show_errors_in_languages(folder);
  heading("Closing");
  std::printf("KDCLOSEALL() -> %d; the header now carries today's date and the count.\n",
              KDCLOSEALL());
  heading("The records");
  const Arguments list{file.string()};
  return run_list(list);
}

}  // namespace kordin_tool
