/* Kordin: the fixed-width types shared by the engine's exports and the platform calls.
 * Compiles as C99 and as C++. Handles are 16-bit numbers issued from platform tables. */
#ifndef KORDIN_TYPES_H
#define KORDIN_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KORDIN_EXTERN_C extern "C"
#else
#define KORDIN_EXTERN_C extern
#endif

/* Every export is visible from the shared library; everything else is hidden. */
#define KORDIN_API KORDIN_EXTERN_C __attribute__((visibility("default")))

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t BOOL;   /* TRUE is 1 for platform calls; engine exports answer -1 for TRUE */
typedef int16_t HFILE;  /* a DOS-style file handle; HFILE_ERROR (-1) on failure */
typedef uint16_t HANDLE;
typedef uint16_t HTASK;
typedef uint16_t HGLOBAL;
typedef uint16_t HWND;
typedef uint16_t HINSTANCE;
typedef uint16_t HMODULE;
typedef uint16_t UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef int32_t LONG;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;

/* A string result: in C-string mode a `const char *`; in string mode 0 the handle made by
 * the registered host's string service, or the C string when no host is registered. */
typedef uintptr_t KDSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#endif
