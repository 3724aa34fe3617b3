/* Kordin: the platform's kernel as a host calls it: the host's service entry, tasks, global
 * memory, files, the profile, character sets, DOS services and modules. Compiles as C99 and
 * as C++; kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_KERNEL_H
#define KORDIN_WIN_KERNEL_H

#include "kordin_types.h"

/* A rectangle of 16-bit coordinates, as the host run time fills it. */
typedef struct RECT16 {
  int16_t left, top, right, bottom;
} RECT16;

/* The host's service entry: called with a function code and up to two arguments. */
typedef intptr_t (*KDVBSERVICE)(uint16_t code, intptr_t first, intptr_t second);

/* Registers (or with null, removes) the calling task's service entry. */
KORDIN_API void VBREGISTERHOST(KDVBSERVICE entry);

/* ---- tasks ---- */
KORDIN_API HTASK GetCurrentTask(void);

/* ---- global memory ---- */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Returns 0 when the handle table is full or memory cannot be had.
KORDIN_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Returns the block's address, or null for a handle that is not in use.
KORDIN_API void *GlobalLock(HGLOBAL block);
// Returns FALSE once the block is no longer locked.
KORDIN_API BOOL GlobalUnlock(HGLOBAL block);
// Returns 0 on success, the handle itself when it is not in use.
KORDIN_API HGLOBAL GlobalFree(HGLOBAL block);
// Returns the block's size in bytes, 0 for a handle that is not in use.
KORDIN_API DWORD GlobalSize(HGLOBAL block);
// Resizes (GMEM_ZEROINIT zero-fills the growth); returns the handle, or 0 on failure, when the
// block keeps its old size and contents.
KORDIN_API HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
// Returns the size of the largest block that could be allocated now (a generous fixed figure
// on this platform: memory is not fragmented into a 16-bit address space).
KORDIN_API DWORD GlobalCompact(DWORD min_free);

/* ---- files ---- */
#ifdef __cplusplus
#define HFILE_ERROR (static_cast<HFILE>(-1))
#else
#define HFILE_ERROR ((HFILE)-1)
#endif

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define OFS_MAXPATHNAME 128

// What OpenFile tells about the file it opened: the full path name and the DOS error code.
typedef struct OFSTRUCT {
  BYTE cBytes;      /* size of this structure */
  BYTE fFixedDisk;  /* nonzero: the file is on a fixed disk */
  WORD nErrCode;    /* DOS error code when OpenFile failed (2 not found, 3 no path, 5 denied,
                       32 sharing violation, 80 exists ...) */
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME]; /* full path, NUL-terminated: the POSIX path opened, its
                                       existing components as spelt on disk, new ones as the
                                       caller spelt them (cut at 127 characters) */
} OFSTRUCT;

/* DOS error codes stored in nErrCode. */
#define DOS_ERROR_FILE_NOT_FOUND 2
#define DOS_ERROR_PATH_NOT_FOUND 3
#define DOS_ERROR_TOO_MANY_FILES 4
#define DOS_ERROR_ACCESS_DENIED 5
#define DOS_ERROR_INVALID_HANDLE 6
#define DOS_ERROR_SHARING_VIOLATION 32
#define DOS_ERROR_LOCK_VIOLATION 33
#define DOS_ERROR_DISK_FULL 39
#define DOS_ERROR_FILE_EXISTS 80

/* OpenFile: OF_EXIST opens, tells and closes again (returns a positive number on success;
 * it takes no share lock, so a file held exclusively still exists); OF_PARSE only fills the
 * structure (returns 0); OF_DELETE deletes (returns a positive number); OF_CREATE creates or
 * truncates and always opens for reading and writing; OF_REOPEN uses the name in the
 * structure. Share modes: see platform/kernel/files.h. Returns the handle (5 and up), or
 * HFILE_ERROR with nErrCode set (2 not found, 3 no path, 5 denied, 32 sharing violation). */
KORDIN_API HFILE OpenFile(LPCSTR name, OFSTRUCT *info, UINT style);
KORDIN_API HFILE _lopen(LPCSTR name, int mode);
KORDIN_API HFILE _lcreat(LPCSTR name, int attribute);
/* Returns the bytes read (0 at the end of the file), or (UINT)HFILE_ERROR. */
KORDIN_API UINT _lread(HFILE file, void *buffer, UINT bytes);
/* Returns the bytes written, or (UINT)HFILE_ERROR. Writing 0 bytes cuts the file at the current
 * position, as DOS does. A short count means the disk is full. */
KORDIN_API UINT _lwrite(HFILE file, const void *buffer, UINT bytes);
/* origin 0 from the start, 1 from the current position, 2 from the end; returns the new
 * position or HFILE_ERROR. */
KORDIN_API LONG _llseek(HFILE file, LONG offset, int origin);
/* Returns 0, or HFILE_ERROR for a handle that is not open. */
KORDIN_API HFILE _lclose(HFILE file);
KORDIN_API LONG _hread(HFILE file, void *buffer, LONG bytes);
KORDIN_API LONG _hwrite(HFILE file, const void *buffer, LONG bytes);

/* ---- profile ---- */
/* Copies the value (or `fallback`) into `buffer`, cut to size - 1 characters, and returns the
 * characters copied. A null key copies every key of the section, each NUL-terminated, ending
 * with one more NUL. */
KORDIN_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer,
                                int size);
/* The value read as a decimal integer (leading digits), or `fallback`. */
KORDIN_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback);
/* Stores the value; a null value deletes the key, a null key the whole section. Returns TRUE
 * when the file was written. */
KORDIN_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

/* ---- charset ---- */
/* The string forms convert up to the terminating NUL; source and destination may be the same.
 * The Buff forms convert exactly `length` bytes. */
KORDIN_API void AnsiToOem(LPCSTR source, LPSTR destination);
KORDIN_API void OemToAnsi(LPCSTR source, LPSTR destination);
KORDIN_API void AnsiToOemBuff(LPCSTR source, LPSTR destination, UINT length);
KORDIN_API void OemToAnsiBuff(LPCSTR source, LPSTR destination, UINT length);
/* Case mapping of Windows-1252 in place; returns the string. */
KORDIN_API LPSTR AnsiUpper(LPSTR text);
KORDIN_API LPSTR AnsiLower(LPSTR text);
KORDIN_API UINT AnsiUpperBuff(LPSTR text, UINT length);
KORDIN_API UINT AnsiLowerBuff(LPSTR text, UINT length);
KORDIN_API BOOL IsCharAlpha(char c);
KORDIN_API BOOL IsCharAlphaNumeric(char c);
KORDIN_API BOOL IsCharUpper(char c);
KORDIN_API BOOL IsCharLower(char c);
/* Compares two strings without regard to case (Windows-1252 letters): <0, 0 or >0. */
KORDIN_API int lstrcmpi(LPCSTR a, LPCSTR b);

/* ---- code pages ----
 * The single-byte code pages the platform knows, by number: Windows 874 and 1250 to 1258; DOS
 * 437, 620 (Mazovia), 737, 850, 852, 857, 860, 861, 863, 865 and 866; Macintosh 10000, 10006,
 * 10007 and 10029; ISO 8859-1, -2, -5, -7 and -15 as 28591, 28592, 28595, 28597 and 28605.
 * Bytes below 0x80 are ASCII in each. Both calls convert `length` bytes (no terminator needed)
 * into `out`, which has room for `size` bytes, add no terminator, and return the length of the
 * whole result: when it exceeds `size` only `size` bytes were written (a size of 0 measures).
 * They return -1 for a code page the platform does not know. */
/* Text of `code_page` as UTF-8. */
KORDIN_API LONG CodePageToUtf8(UINT code_page, LPCSTR bytes, LONG length, LPSTR out, LONG size);
/* UTF-8 text in `code_page`, a byte for each character: a character the page lacks, or a byte
 * that is no UTF-8, becomes '?'. */
KORDIN_API LONG Utf8ToCodePage(UINT code_page, LPCSTR utf8, LONG length, LPSTR out, LONG size);

/* ---- dos services ---- */
/* Asks for at least `count` file handles for the calling task; returns the count granted. */
KORDIN_API UINT SetHandleCount(UINT count);
/* Windows 3.10: the low byte is the major version, the next byte the minor version. */
KORDIN_API DWORD GetVersion(void);
/* TRUE for the first running copy of `program` for the user's profile (it keeps that until it
 * ends); FALSE when another copy runs. */
KORDIN_API BOOL FirstProgramInstance(LPCSTR program);
/* TRUE when the program's standard stream `stream` (0 input, 1 output, 2 errors) is a
 * terminal, so that a command-line host draws progress only where somebody watches. */
KORDIN_API BOOL IsStreamTerminal(int stream);

/* ---- modules ----
 * The modules are built in: the printer drivers KDPDF and KDSPOOL (kordin_win_print.h). A
 * module handle is 32 or more; below is an error (2: not found). */
typedef void (*FARPROC)(void);
KORDIN_API HINSTANCE LoadLibrary(LPCSTR file_name);
KORDIN_API void FreeLibrary(HINSTANCE module);
/* An export by name, or by ordinal with MAKEINTRESOURCE; null when the module has none. */
KORDIN_API FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);

#endif
