#include "engine/file_names.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/text.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/working_file.h"

namespace kordin::engine {

namespace {

constexpr size_t kBaseNameLength = 8;
constexpr int kTemporaryAttempts = 100;

bool is_separator(char c) { return c == '\\' || c == '/'; }

HFILE open_with_style(const std::string& oem_name, UINT style) {
  OFSTRUCT info{};
  return OpenFile(oem_name.c_str(), &info, style);
}

HFILE open_by_mode(const std::string& oem_name, int base, UINT access) {
  switch (base) {
    case kOpenShared:
      return open_with_style(oem_name, access | OF_SHARE_DENY_NONE);
    case kOpenCreateNew:
      // Never an existing entry, which may be another program's file or a planted link.
      return kernel::create_new_working_file(oem_name, "");
    case kOpenReplace:
      return open_with_style(oem_name, access | OF_CREATE);
    case kOpenExclusive:
      return open_with_style(oem_name, access | OF_SHARE_EXCLUSIVE);
    default:
      return open_with_style(oem_name, access);
  }
}

}  // namespace


std::string to_oem(std::string_view name) {
  std::string oem(name);
  // Source and target are the same buffer, which relies on each character staying one byte long.
  AnsiToOem(oem.c_str(), oem.data());
  return oem;
}

HFILE open_file(std::string_view name, int mode) {
  // The low three bits are the base mode and the higher ones flags: 9 is kOpenCreateNew (1) with
  // kOpenQuiet (8).
  const int base = mode & 7;
  const UINT access = (mode & kOpenReadOnly) ? OF_READ : OF_READWRITE;
  const std::string oem_name = to_oem(name);
  const HFILE file = open_by_mode(oem_name, base, access);
  if (file != HFILE_ERROR) return file;
  if (!(mode & kOpenQuiet)) {
    const bool opening = base == kOpenShared || base == kOpenExclusive;
    report_error(opening ? kErrFileOpen : kErrFileCreate, std::string(name));
  }
  return -1;
}

HFILE create_working_file(std::string_view name, std::string_view like, int mode) {
  const HFILE file = kernel::create_working_file(to_oem(name), to_oem(like));
  if (file == HFILE_ERROR && !(mode & kOpenQuiet)) report_error(kErrFileCreate, std::string(name));
  return file == HFILE_ERROR ? -1 : file;
}

HFILE open_working_file(std::string_view name, int mode) {
  const UINT access = (mode & kOpenReadOnly) ? OF_READ : OF_READWRITE;
  const UINT share = (mode & 7) == kOpenExclusive ? OF_SHARE_EXCLUSIVE : OF_SHARE_DENY_NONE;
  const HFILE file = kernel::open_working_file(to_oem(name), access | share);
  if (file == HFILE_ERROR && !(mode & kOpenQuiet)) report_error(kErrFileOpen, std::string(name));
  return file == HFILE_ERROR ? -1 : file;
}

std::string default_extension(std::string_view name, std::string_view extension) {
  // The whole name counts: cutting it (to fit a name buffer) would name another file, so the
  // callers refuse names too long for their buffers instead.
  std::string result = to_upper(trim_right(name));
  // Searching backwards and stopping at a separator keeps a point in a directory from passing as
  // an extension: \DATA.OLD\CUST with DBF becomes \DATA.OLD\CUST.DBF. A name ending in a point
  // counts as having an extension.
  for (size_t i = result.size(); i-- > 0;) {
    if (is_separator(result[i])) break;
    if (result[i] == '.') return result;
  }
  if (!extension.empty() && extension.front() != '.') result += '.';
  result += to_upper(extension);
  return result;
}

std::string spelled_name(std::string_view name, std::string_view extension) {
  std::string result(trim_right(name));
  // Without a separator find_last_of returns npos, and adding 1 wraps to 0, the start of the name.
  const size_t start = result.find_last_of("\\/:") + 1;
  const std::string_view last = std::string_view(result).substr(start);
  if (last.find('.') != std::string_view::npos) return result;
  // Lower case needs at least one small letter and no capital, so "MyName" and "123" get the
  // extension as it was passed.
  const bool lower = std::any_of(last.begin(), last.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
                     std::none_of(last.begin(), last.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (!extension.empty() && extension.front() != '.') result += '.';
  for (const char c : extension) result += lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return result;
}

std::string base_name(std::string_view name, bool keep_path, bool keep_extension) {
  std::string_view part = name;
  if (!keep_path) {
    const size_t cut = part.find_last_of(":\\/");
    if (cut != std::string_view::npos) part.remove_prefix(cut + 1);
  }
  if (!keep_extension) {
    const size_t point = part.rfind('.');
    if (point != std::string_view::npos) part = part.substr(0, point);
  }
  // Cut after the extension has gone: \DATA\CUSTOMERS.DBF without path and extension gives
  // CUSTOMERS, then CUSTOMER.
  if (!keep_path) part = part.substr(0, std::min(part.size(), kBaseNameLength));
  return std::string(trim_right(part));
}

HFILE unique_temporary_file(std::string& name) {
  // The replacement below covers positions 2 to 7, so a shorter name is first filled up with
  // zeros.
  if (name.size() < 8) name.resize(8, '0');
  long number = static_cast<long>(kernel::wall_clock_seconds() % 1000000);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt, ++number) {
    char digits[8];
    // The remainder keeps the number at six digits when counting passes 999999, going on with
    // 000000.
    std::snprintf(digits, sizeof digits, "%06ld", number % 1000000);
    name.replace(2, 6, digits);
    // Quiet, because a name already taken is expected here. Any failure moves on to the next
    // number, and only after 100 of them is one error reported.
    const HFILE file = open_file(name, kOpenCreateNew | kOpenQuiet);
    if (file != -1) return file;
  }
  report_error(kErrFileCreate, name);
  return -1;
}

}  // namespace kordin::engine
