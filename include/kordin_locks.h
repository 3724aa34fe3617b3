/* Kordin: the locks other programs hold on a file, seen without taking any (for `kordin
 * locks`). The lock ranges a table, memo file and index use are those of doc/formats/dbf.md.
 * Compiles as C99 and as C++. */
#ifndef KORDIN_LOCKS_H
#define KORDIN_LOCKS_H

#include "kordin_types.h"

#define KORDIN_LOCK_SHARED 1    /* a read lock: others may share it */
#define KORDIN_LOCK_EXCLUSIVE 2 /* a write lock */

typedef struct KordinLock {
  int64_t start;  /* the first byte locked */
  int64_t length; /* the bytes locked; 0: to the end of any file (a whole-file share mode) */
  int32_t kind;   /* KORDIN_LOCK_SHARED or KORDIN_LOCK_EXCLUSIVE */
  int32_t whole_file; /* 1: a share mode held with flock() (local disks), 0: a byte-range lock */
  int32_t pid;    /* the process holding it, where this machine can tell (a local disk); else 0 */
} KordinLock;

/* Fills up to `capacity` entries of `locks` with the locks other programs (and other opens of
 * this one) hold on the file `path`, in order of their first byte, and returns how many there
 * are (more than `capacity` when they did not all fit), or -1 when the file cannot be opened.
 * On a network file system it sees the byte-range locks of every client, and no pids. */
KORDIN_API int32_t kordin_list_locks(const char *path, KordinLock *locks, int32_t capacity);

/* The lock the engine last found held by another program, in words ("record 12 of CUST.DBF is
 * locked by another program"), for a message beside the engine's error 610 "File lock error"
 * or a retry question. Copies at most `size` - 1 bytes and a terminator into `text` and returns
 * the length of the words, 0 when no lock was found busy since the last call. */
KORDIN_API int32_t kordin_busy_lock_text(char *text, int32_t size);

#endif /* KORDIN_LOCKS_H */
