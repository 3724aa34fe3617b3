// Where a printed document goes: a file named by the port, a new file in the spool folder,
// or the system's print queue through lp.
#pragma once

#include <cstdio>
#include <string>

namespace kordin::gdi {

// $KORDIN_SPOOL, else $XDG_DATA_HOME/kordin/spool, else ~/.local/share/kordin/spool (made
// when missing).
std::string spool_folder();

// A port that names a file: it holds a "/" or ends in ".pdf".
bool port_is_path(const std::string& port);

// Creates a new file for a document in `folder`: "<title>.pdf", else "<title> 2.pdf" and so
// on; the title is cut to what a file name may hold. Null when no file can be made.
FILE* create_document_file(const std::string& folder, const std::string& title, std::string& path);

// True when an lp program is on the PATH.
bool lp_available();
// Runs lp (no shell: the arguments are a list) with the queue (empty: the default queue) and
// the title; true when it reports success.
bool send_to_lp(const std::string& queue, const std::string& title, const std::string& path);

}  // namespace kordin::gdi
