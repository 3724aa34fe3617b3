// The clipboard store, its open/owner rules and the bridge to the system clipboard.
//
// Every call may come from any task's thread, so the store sits behind a mutex; messages to
// the owner (WM_DESTROYCLIPBOARD) go out after it is released, since the owner may answer
// with clipboard calls of its own.
#include "platform/user/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/display/system_clipboard.h"
#include "platform/kernel/charset.h"

namespace kordin::user {
namespace {

struct Entry {
  UINT format;
  HGLOBAL data;
};

struct Clipboard {
  std::mutex mutex;
  bool open = false;
  HWND opener = 0;
  HTASK opener_task = 0;
  HWND owner = 0;
  std::vector<Entry> entries;  // in the order they were set
  std::string synced;          // the system clipboard's text as last written or read
};

Clipboard& board() {
  static auto* c = new Clipboard;  // never destroyed: blocks may be freed after main()
  return *c;
}

bool held_by_caller(const Clipboard& c) { return c.open && c.opener_task == GetCurrentTask(); }

// An opener window that was destroyed without closing the clipboard holds it no longer.
bool held_by_other(const Clipboard& c, HWND window) {
  if (!c.open || (c.opener == window && c.opener_task == GetCurrentTask())) return false;
  return !c.opener || IsWindow(c.opener);
}

Entry* find_entry(Clipboard& c, UINT format) {
  for (auto& e : c.entries)
    if (e.format == format) return &e;
  return nullptr;
}

// Frees every block; answers the owner that should hear WM_DESTROYCLIPBOARD (0 for none).
HWND drop_all(Clipboard& c) {
  const HWND had = c.entries.empty() ? 0 : c.owner;
  for (const auto& e : c.entries) GlobalFree(e.data);
  c.entries.clear();
  c.owner = 0;
  return had;
}

std::string block_text(HGLOBAL block) {
  const DWORD size = GlobalSize(block);
  const auto* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return {};
  std::string text(p, strnlen(p, size));  // a block without its NUL ends where it ends
  GlobalUnlock(block);
  return text;
}

HGLOBAL text_block(std::string_view ansi) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, ansi.size() + 1);
  char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return 0;
  }
  std::memcpy(p, ansi.data(), ansi.size());
  p[ansi.size()] = '\0';
  GlobalUnlock(block);
  return block;
}

void publish_text(Clipboard& c, const std::string& utf8) {
  if (display::put_system_clipboard_text(utf8)) c.synced = utf8;
}

// Takes in text another program put on the system clipboard: it replaces everything held
// here. While the clipboard is open what it holds stays put. Answers the owner that lost its
// data (0 for none).
HWND take_system_text(Clipboard& c) {
  std::string now;
  if (c.open || !display::system_clipboard_text(now) || now == c.synced) return 0;
  const HWND had = drop_all(c);
  c.synced = now;
  if (!now.empty())
    if (const HGLOBAL block = text_block(kernel::utf8_to_ansi(now)))
      c.entries.push_back({CF_TEXT, block});
  return had;
}

void tell_destroyed(HWND owner) {
  if (owner && IsWindow(owner)) SendMessage(owner, WM_DESTROYCLIPBOARD, 0, 0);
}

bool takes_format(UINT format) { return format == CF_TEXT || format == CF_DIB; }

}  // namespace

bool put_clipboard_text(HWND owner, std::string_view ansi) {
  if (!OpenClipboard(owner)) return false;
  const HGLOBAL block = EmptyClipboard() ? text_block(ansi) : 0;
  const bool placed = block && SetClipboardData(CF_TEXT, block);
  if (block && !placed) GlobalFree(block);
  CloseClipboard();
  return placed;
}

std::string clipboard_text(HWND opener) {
  if (!OpenClipboard(opener)) return {};
  const HGLOBAL block = GetClipboardData(CF_TEXT);
  std::string text = block ? block_text(block) : std::string();
  CloseClipboard();
  return text;
}

}  // namespace kordin::user

using namespace kordin::user;

BOOL OpenClipboard(HWND window) {
  if (window && !IsWindow(window)) return FALSE;
  Clipboard& c = board();
  HWND lost = 0;
  {
    std::lock_guard<std::mutex> hold(c.mutex);
    if (held_by_other(c, window)) return FALSE;
    if (c.open && c.opener != window) c.open = false;  // its opener was destroyed
    lost = take_system_text(c);
    c.open = true;
    c.opener = window;
    c.opener_task = GetCurrentTask();
  }
  tell_destroyed(lost);
  return TRUE;
}

BOOL CloseClipboard(void) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> hold(c.mutex);
  if (!held_by_caller(c)) return FALSE;
  c.open = false;
  c.opener = 0;
  c.opener_task = 0;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  Clipboard& c = board();
  HWND lost = 0;
  {
    std::lock_guard<std::mutex> hold(c.mutex);
    if (!held_by_caller(c)) return FALSE;
    lost = c.owner;
  }
  // The owner hears of it before its blocks go, as it may want to look at them last.
  tell_destroyed(lost);
  std::lock_guard<std::mutex> hold(c.mutex);
  if (!held_by_caller(c)) return FALSE;
  drop_all(c);
  c.owner = c.opener;
  publish_text(c, std::string());
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> hold(c.mutex);
  if (!held_by_caller(c) || !takes_format(format) || GlobalSize(data) == 0) return 0;
  // One block under two formats would be freed twice.
  for (const auto& e : c.entries)
    if (e.data == data && e.format != format) return 0;
  if (Entry* e = find_entry(c, format)) {
    if (e->data != data) GlobalFree(e->data);
    e->data = data;
  } else {
    c.entries.push_back({format, data});
  }
  if (format == CF_TEXT) publish_text(c, kordin::kernel::ansi_to_utf8(block_text(data)));
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> hold(c.mutex);
  if (!held_by_caller(c)) return 0;
  const Entry* e = find_entry(c, format);
  return e ? e->data : 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = board();
  HWND lost = 0;
  BOOL found = FALSE;
  {
    std::lock_guard<std::mutex> hold(c.mutex);
    lost = take_system_text(c);
    found = find_entry(c, format) ? TRUE : FALSE;
  }
  tell_destroyed(lost);
  return found;
}

int CountClipboardFormats(void) {
  Clipboard& c = board();
  HWND lost = 0;
  int count = 0;
  {
    std::lock_guard<std::mutex> hold(c.mutex);
    lost = take_system_text(c);
    count = static_cast<int>(c.entries.size());
  }
  tell_destroyed(lost);
  return count;
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> hold(c.mutex);
  if (!held_by_caller(c)) return 0;
  auto it = c.entries.begin();
  if (format) {
    it = std::find_if(c.entries.begin(), c.entries.end(),
                      [format](const Entry& e) { return e.format == format; });
    if (it != c.entries.end()) ++it;
  }
  return it == c.entries.end() ? 0 : it->format;
}

HWND GetClipboardOwner(void) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> hold(c.mutex);
  return c.owner && IsWindow(c.owner) ? c.owner : 0;
}

HWND GetOpenClipboardWindow(void) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> hold(c.mutex);
  return c.open ? c.opener : 0;
}
