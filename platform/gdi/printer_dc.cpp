// Printer contexts: pages drawn through the same drawing path as the screen into a PDF
// document, streamed to its file page by page, and the escapes that run a print job.
#include <cairo-pdf.h>
#include <cairo.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/print_output.h"
#include "platform/gdi/printer_settings.h"

namespace kordin::gdi {
namespace {

enum class Driver { kPdf, kSpooler };

// The state of one printer context. `started`, `ended`, `cancelled` and `failed` are set and never
// cleared, so a context carries a single document.
struct PrintJob {
  Driver driver = Driver::kPdf;
  std::string device, port;
  cairo_surface_t* surface = nullptr;  // the context holds its own reference
  FILE* file = nullptr;
  std::string pending;                 // what the surface wrote before the document had a file
  std::string path, title;
  bool started = false, ended = false, cancelled = false, failed = false;
  ABORTPROC abort = nullptr;
  RECT bounds{};
};

// Where the last delivered document went, for GetLastPrintDestination.
struct Destination {
  int kind = PRINT_NOTHING;
  std::string where;
};
Destination& last_destination() {
  static auto* d = new Destination;
  return *d;
}

// Jobs are held by pointer so that their addresses stay fixed: each surface keeps a raw pointer to
// its job for write_out.
std::map<HDC, std::unique_ptr<PrintJob>>& jobs() {
  static auto* m = new std::map<HDC, std::unique_ptr<PrintJob>>;
  return *m;
}

PrintJob* job_of(HDC dc) {
  auto it = jobs().find(dc);
  return it == jobs().end() ? nullptr : it->second.get();
}

// Receives PDF bytes as cairo produces them, which may be before STARTDOC has opened a file. Those
// bytes wait in `pending`; once started, they go straight to the file. With the file closed or
// never opened at the end, the rest is dropped.
cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  auto* job = static_cast<PrintJob*>(closure);
  if (!job->file) {
    if (!job->started) job->pending.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;  // a document thrown away writes nowhere
  }
  // The error status stops the surface, and `failed` lets the escapes and close_document see it
  // later.
  if (std::fwrite(data, 1, length, job->file) != length) {
    job->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Matches the bare driver name without regard to case: folders, a drive prefix and anything from
// the first dot are cut, so "C:\DRV\kdpdf.drv" matches KDPDF. `driver` is left unset when nothing
// matches.
bool driver_of(const char* name, Driver& driver) {
  if (!name) return false;
  std::string base = name;
  const size_t slash = base.find_last_of("\\/:");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  if (const size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
  if (strcasecmp(base.c_str(), "KDPDF") == 0) driver = Driver::kPdf;
  else if (strcasecmp(base.c_str(), "KDSPOOL") == 0) driver = Driver::kSpooler;
  else return false;
  return true;
}

// Ends the document's file: delivered (closed, and queued for the spooler) or thrown away.
bool close_document(PrintJob& job, bool deliver) {
  // Finishing makes cairo write the end of the PDF through write_out, so it must come before the
  // file is closed and before `failed` is read.
  cairo_surface_finish(job.surface);
  bool ok = !job.failed;
  // fclose stands first in the condition so that the file is closed even after an earlier failure;
  // its own result counts because buffered data may fail to reach the disk only then.
  if (job.file) ok = std::fclose(job.file) == 0 && ok;
  job.file = nullptr;
  job.ended = true;
  if (!deliver || !ok) {
    if (!job.path.empty()) ::unlink(job.path.c_str());
    return false;
  }
  if (job.driver == Driver::kSpooler) {
    // A port with a colon, such as "LPT1:", is not taken as a queue name; the empty queue then
    // makes send_to_lp use the default one.
    const bool queue_named = !job.port.empty() && job.port.find(':') == std::string::npos;
    const std::string queue = queue_named ? job.port : std::string();
    ok = send_to_lp(queue, job.title, job.path);
    ::unlink(job.path.c_str());
    if (ok) last_destination() = {PRINT_TO_SPOOLER, queue};
  } else {
    last_destination() = {PRINT_TO_FILE, job.path};
  }
  return ok;
}

// Runs when the context closes. An unfinished document is discarded, and its surface is finished
// before the job is erased, because write_out would otherwise be given a pointer to a freed job.
void printer_closing(HDC dc) {
  auto it = jobs().find(dc);
  if (it == jobs().end()) return;
  PrintJob& job = *it->second;
  if (!job.ended) close_document(job, false);  // a document never ended is not printed
  jobs().erase(it);
}

// Opens the document's file and moves the job to its started state. A positive count limits the
// title, so "Report" with 3 gives "Rep", and the name then need not be terminated; otherwise it
// must be. The spooler uses a temporary spool file, a port that is a path is written directly,
// replacing what is there, and other ports get a new file in the spool folder.
int start_document(PrintJob& job, const char* name, int count) {
  if (job.started) return SP_ERROR;
  job.title = name ? std::string(name, count > 0 ? strnlen(name, static_cast<size_t>(count)) : strlen(name))
                   : "Document";
  FILE* file = nullptr;
  if (job.driver == Driver::kSpooler) {
    if (!lp_available()) return SP_ERROR;
    file = create_document_file(spool_folder(), job.title, job.path);
  } else if (port_is_path(job.port)) {
    job.path = job.port;
    file = std::fopen(job.path.c_str(), "wbe");
  } else {
    file = create_document_file(spool_folder(), job.title, job.path);
  }
  if (!file) return SP_ERROR;
  job.file = file;
  job.started = true;
  // The held bytes are the beginning of the PDF, so they must be in the file before cairo writes
  // more.
  if (std::fwrite(job.pending.data(), 1, job.pending.size(), file) != job.pending.size()) job.failed = true;
  job.pending.clear();
  job.pending.shrink_to_fit();
  return job.failed ? SP_ERROR : 1;
}

// Ends the current page and then asks the abort procedure whether to go on. A zero answer sets
// `cancelled` but this call still returns 1; the next NEWFRAME or ENDDOC reports SP_APPABORT.
int new_frame(HDC dc, PrintJob& job) {
  if (!job.started || job.ended) return SP_ERROR;
  if (job.cancelled) return SP_APPABORT;
  Dc* record = find_dc(dc);
  cairo_show_page(record->cr);
  if (job.failed) return SP_ERROR;
  if (job.abort && !job.abort(dc, 0)) job.cancelled = true;
  return 1;
}

}  // namespace
}  // namespace kordin::gdi

using namespace kordin::gdi;

HDC CreateDC(LPCSTR driver_name, LPCSTR device, LPCSTR port, const DEVMODE* mode) {
  Driver driver;
  if (!driver_of(driver_name, driver) || !device || !*device) return 0;
  PaperSettings paper = read_paper_settings(device);
  // The caller's mode overrides the stored settings only for fields flagged in dmFields.
  if (mode && (mode->dmFields & DM_PAPERSIZE)) paper.paper = mode->dmPaperSize;
  if (mode && (mode->dmFields & DM_ORIENTATION)) paper.orientation = mode->dmOrientation;
  const SIZE sheet = sheet_dots(paper);
  auto job = std::make_unique<PrintJob>();
  job->driver = driver;
  job->device = device;
  job->port = port ? port : "";
  // Cairo sizes PDF pages in points: 72 / 300 is 0.24 per dot, so a Letter sheet of 2550 by 3300
  // dots is 612 by 792 points.
  constexpr double kPointsPerDot = 72.0 / kPrinterDpi;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      write_out, job.get(), sheet.cx * kPointsPerDot, sheet.cy * kPointsPerDot);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return 0;
  }
  // Logical (0,0) is the corner of the printable area, a quarter inch in from the sheet's.
  cairo_surface_set_device_scale(surface, kPointsPerDot, kPointsPerDot);
  // The offset is in points, not dots: the margin of 75 dots becomes 18.
  cairo_surface_set_device_offset(surface, kUnprintableMargin * kPointsPerDot,
                                  kUnprintableMargin * kPointsPerDot);
  job->surface = surface;
  DcSetup setup;
  setup.surface = surface;
  setup.clip = false;
  setup.colours = 256;
  // Both margins come off each dimension, so Letter's 2550 dots leave a width of 2400.
  setup.width = sheet.cx - 2 * kUnprintableMargin;
  setup.height = sheet.cy - 2 * kUnprintableMargin;
  setup.dpi = kPrinterDpi;
  setup.kind = DcKind::kPrinter;
  setup.closing = printer_closing;
  const HDC dc = open_dc(setup);
  // Drops the creator's reference. If open_dc failed, this may be the last one, and `job` is still
  // alive here to receive whatever cairo writes while finishing.
  cairo_surface_destroy(surface);
  if (!dc) return 0;
  jobs()[dc] = std::move(job);
  // The printer's own font: a fixed face of 12 points.
  static const HFONT printer_font = CreateFont(-kPrinterDpi / 6, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0,
                                               0, 0, FIXED_PITCH | FF_MODERN, "Courier New");
  SelectObject(dc, printer_font);
  return dc;
}

int Escape(HDC dc, int code, int count, const void* in, void*) {
  PrintJob* job = job_of(dc);
  if (!job) return SP_ERROR;
  switch (code) {
    // Copying the bytes turns the data pointer into a function pointer without a cast between the
    // two kinds. A null pointer removes the procedure.
    case SETABORTPROC: std::memcpy(&job->abort, &in, sizeof job->abort); return 1;
    case STARTDOC: return start_document(*job, static_cast<const char*>(in), count);
    case NEWFRAME: return new_frame(dc, *job);
    case ENDDOC:
      if (!job->started || job->ended) return SP_ERROR;
      if (job->cancelled) {
        close_document(*job, false);
        return SP_APPABORT;
      }
      return close_document(*job, true) ? 1 : SP_ERROR;
    case ABORTDOC:
      // Aborting a document that has already ended does nothing and still reports success.
      if (!job->ended) close_document(*job, false);
      return 1;
    case SET_BOUNDS:
      if (in) job->bounds = *static_cast<const RECT*>(in);
      return 1;
    default: return 0;  // not supported
  }
}

int GetLastPrintDestination(char* buffer, int size) {
  const Destination& last = last_destination();
  if (buffer && size > 0) {
    // One byte is kept for the terminator, so a size of 5 gives at most 4 characters.
    const size_t length = std::min(last.where.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, last.where.data(), length);
    buffer[length] = '\0';
  }
  return last.kind;
}
