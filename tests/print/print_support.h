// What the print tests share: poppler's readings of a PDF, and the spool folder's documents.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kordin::testing {

// Runs the poppler command-line tools through the shell and turns their output into values a test
// can compare. Text and page count come back through the pipe in command_output, while a rendered
// page goes by way of a .pgm file named after the given stem. Tests ask have_poppler first and
// skip without it, because a tool that fails to run shows up as an empty result, not as an error.
inline bool have_poppler() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

inline std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The text of one page, layout kept.
inline std::string page_text(const std::string& pdf, int page) {
  return command_output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                        pdf + "' -");
}

inline int page_count(const std::string& pdf) {
  const std::string info = command_output("pdfinfo '" + pdf + "'");
  const size_t at = info.find("Pages:");
  // "Pages:" is six characters long, so atoi starts at the padding before the number and skips it.
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// A page rendered at 300 dpi in grey levels.
struct PageImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline PageImage render_page(const std::string& pdf, int page, const std::string& stem) {
  PageImage image;
  const std::string cmd = "pdftoppm -r 300 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " -singlefile '" + pdf + "' '" + stem + "'";
  // A failed run leaves a 0 x 0 image without pixels, so check the width before calling at(),
  // which does no range check.
  if (std::system(cmd.c_str()) != 0) return image;
  std::ifstream in(stem + ".pgm", std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> image.width >> image.height >> max;
  // Exactly one whitespace byte separates the header from the pixels; skipping more would lose
  // dark pixels that look like whitespace.
  in.get();
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
  return image;
}

// The PDF documents in a folder.
inline std::vector<std::string> documents_in(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
    if (e.path().extension() == ".pdf") out.push_back(e.path().string());
  return out;
}

}  // namespace kordin::testing
