// Exports on binary objects and pictures: write and read a memory block, import a bitmap
// file, hand a picture to the clipboard, and test for a BLOB.
#include <string>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/export_arguments.h"
#include "engine/fields.h"
#include "engine/file_names.h"
#include "engine/library.h"
#include "kordin.h"
#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"
#include "memo/blob.h"
#include "memo/export_support.h"
#include "memo/memo_file.h"
#include "memo/memo_reference.h"
#include "memo/picture.h"

using namespace kordin::engine;
using namespace kordin::memo;

namespace {

// The checks before a BLOB write: a memo field of a table that may be written.
bool writable_memo_field(const FieldArgument& argument) {
  if (!argument.valid() || !require_memo_field(argument)) return false;
  if (argument.area().read_only) {
    report_error(kErrFileWrite, std::string(argument.name()));
    return false;
  }
  return true;
}

// The checks before a BLOB read: a memo field whose reference points at a BLOB.
bool readable_blob(const FieldArgument& argument) {
  if (!huge_transfers_available() || !argument.valid()) return false;
  if (!require_memo_field(argument)) return false;
  return memo_reference_present(argument.ref()) && blob_present(argument.ref());
}

int16_t write_current_blob(const FieldArgument& argument, const void* data, uint32_t n) {
  const FieldRef ref = argument.ref();
  return static_cast<int16_t>(
      write_blob(ref.area, ref.field, argument.area().record_number, data, n));
}

// Places a packed bitmap on the clipboard, which then owns it; false (the block freed) when
// the clipboard cannot take it.
bool put_on_clipboard(HWND window, HGLOBAL dib) {
  if (OpenClipboard(window)) {
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_DIB, dib) != 0;
    CloseClipboard();
    if (placed) return true;
  }
  GlobalFree(dib);
  return false;
}

}  // namespace

KORDIN_API int16_t KDBLOBWRITE(HGLOBAL block, const char* field) {
  ExportCall call;
  if (!block) return 0;
  const FieldArgument argument(field);
  if (!writable_memo_field(argument)) return 0;
  const DWORD n = GlobalSize(block);
  if (n == 0) {
    report_error(kErrAllocation, std::string(argument.name()));
    return 0;
  }
  void* data = GlobalLock(block);
  const int16_t written = data ? write_current_blob(argument, data, n) : 0;
  GlobalUnlock(block);
  // A block that could not be written is the engine's to free, as callers expect.
  if (!written) GlobalFree(block);
  return written;
}

KORDIN_API HGLOBAL KDBLOBREAD(const char* field) {
  ExportCall call;
  const FieldArgument argument(field);
  if (!readable_blob(argument)) return 0;
  return read_blob_data(argument.ref());
}

KORDIN_API int16_t KDPICTUREIMPORT(const char* file_name, const char* field) {
  ExportCall call;
  if (!file_name_given(file_name)) return 0;
  const FieldArgument argument(field);
  if (!writable_memo_field(argument)) return 0;
  // The picture file is only read, so a read-only file can be imported too.
  const HFILE file = open_file(file_name, kOpenShared | kOpenReadOnly);
  if (file == -1) return 0;
  const int64_t n = file_length(file);
  if (n <= 0) {
    _lclose(file);
    report_error(kErrFileRead, std::string(argument.name()));
    return 0;
  }
  const HGLOBAL block = n <= INT32_MAX ? GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(n)) : 0;
  void* data = block ? GlobalLock(block) : nullptr;
  if (!data) {
    _lclose(file);
    if (block) GlobalFree(block);
    report_error(kErrAllocation, std::string(argument.name()));
    return 0;
  }
  const int32_t got = read_at(file, 0, data, static_cast<int32_t>(n));
  _lclose(file);
  int16_t written = 0;
  if (got == n) {
    written = write_current_blob(argument, data, static_cast<uint32_t>(n));
  } else if (got >= 0) {
    report_error(kErrFileRead, file_name);
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return written;
}

KORDIN_API int16_t KDPICTUREREAD(HWND window, const char* field) {
  ExportCall call;
  const FieldArgument argument(field);
  if (!readable_blob(argument)) return 0;
  // The clipboard takes the packed bitmap: the data without its 14-byte file header.
  const HGLOBAL dib = read_blob_data(argument.ref(), kFileHeaderSize);
  if (!dib) return 0;
  return put_on_clipboard(window, dib) ? -1 : 0;
}

KORDIN_API int16_t KDISPICTURE(const char* field) {
  ExportCall call;
  const FieldArgument argument(field);
  if (!argument.valid() || !require_memo_field(argument)) return 0;
  return memo_reference_present(argument.ref()) && blob_present(argument.ref()) ? -1 : 0;
}
