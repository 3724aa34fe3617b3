// A file system that mirrors a folder and fails one chosen system call: the Nth matching call
// (counted from 1 over the files whose name holds the match text) returns the errno given, or,
// for "half", a write stores only its first half and says so. With "sticky" every matching
// call from the Nth on fails (a disk that stays full or read-only).
//
//   faultfs FOLDER MOUNTPOINT OP N ERRNO [sticky] [match=TEXT] [fuse options ...]
//
// OP is write, half (a short write), fsync, read, truncate or rename; ERRNO a number (5 EIO,
// 28 ENOSPC, 30 EROFS); N 0 fails nothing. When it is unmounted it writes the number of
// matching calls it saw to FOLDER.calls, so that a sweep learns how many an operation makes.
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

enum Op { OP_WRITE, OP_HALF, OP_FSYNC, OP_READ, OP_TRUNCATE, OP_RENAME };

static struct {
  char folder[PATH_MAX];
  char calls_file[PATH_MAX + 8];
  enum Op op;
  long nth;
  int error;
  int sticky;
  const char* match;
  long calls;  // matching calls seen
} g;

static void real_path(char* out, const char* path) { snprintf(out, PATH_MAX, "%s%s", g.folder, path); }

static int matches(const char* path) { return g.match == NULL || strcasestr(path, g.match) != NULL; }

// Counts a call of the chosen kind: nonzero when this one fails.
static int strikes(enum Op op, const char* path) {
  const enum Op kind = g.op == OP_HALF ? OP_WRITE : g.op;
  if (op != kind || !matches(path)) return 0;
  ++g.calls;
  if (g.nth <= 0) return 0;
  const int struck = g.sticky ? g.calls >= g.nth : g.calls == g.nth;
  if (struck) fprintf(stderr, "faultfs: call %ld (%s) fails\n", g.calls, path);
  return struck;
}

static int fs_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  if (fi != NULL) return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
  char p[PATH_MAX];
  real_path(p, path);
  return lstat(p, st) == 0 ? 0 : -errno;
}

static int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset, (void)fi, (void)flags;
  char p[PATH_MAX];
  real_path(p, path);
  DIR* dir = opendir(p);
  if (dir == NULL) return -errno;
  for (struct dirent* e; (e = readdir(dir)) != NULL;) fill(buf, e->d_name, NULL, 0, 0);
  closedir(dir);
  return 0;
}

static int fs_open(const char* path, struct fuse_file_info* fi) {
  char p[PATH_MAX];
  real_path(p, path);
  const int fd = open(p, fi->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fs_create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  char p[PATH_MAX];
  real_path(p, path);
  const int fd = open(p, fi->flags | O_CREAT, mode);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}

static int fs_read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  if (strikes(OP_READ, path)) return -g.error;
  const ssize_t n = pread((int)fi->fh, buf, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int fs_write(const char* path, const char* buf, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
  if (strikes(OP_WRITE, path)) {
    if (g.op != OP_HALF || size < 2) return -(g.error != 0 ? g.error : EIO);
    size /= 2;
  }
  const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int fs_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  if (strikes(OP_TRUNCATE, path)) return -g.error;
  if (fi != NULL) return ftruncate((int)fi->fh, size) == 0 ? 0 : -errno;
  char p[PATH_MAX];
  real_path(p, path);
  return truncate(p, size) == 0 ? 0 : -errno;
}

static int fs_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  if (strikes(OP_FSYNC, path)) return -g.error;
  return (datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh)) == 0 ? 0 : -errno;
}

static int fs_fsyncdir(const char* path, int datasync, struct fuse_file_info* fi) {
  (void)datasync, (void)fi;
  return strikes(OP_FSYNC, path) ? -g.error : 0;
}

static int fs_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static int fs_rename(const char* from, const char* to, unsigned int flags) {
  if (strikes(OP_RENAME, to) || (!matches(to) && strikes(OP_RENAME, from))) return -g.error;
  char a[PATH_MAX], b[PATH_MAX];
  real_path(a, from);
  real_path(b, to);
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, flags) == 0 ? 0 : -errno;
}

static int fs_unlink(const char* path) {
  char p[PATH_MAX];
  real_path(p, path);
  return unlink(p) == 0 ? 0 : -errno;
}

static int fs_mkdir(const char* path, mode_t mode) {
  char p[PATH_MAX];
  real_path(p, path);
  return mkdir(p, mode) == 0 ? 0 : -errno;
}

static int fs_rmdir(const char* path) {
  char p[PATH_MAX];
  real_path(p, path);
  return rmdir(p) == 0 ? 0 : -errno;
}

static int fs_mknod(const char* path, mode_t mode, dev_t dev) {
  char p[PATH_MAX];
  real_path(p, path);
  return mknod(p, mode, dev) == 0 ? 0 : -errno;
}

static int fs_chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  (void)fi;
  char p[PATH_MAX];
  real_path(p, path);
  return chmod(p, mode) == 0 ? 0 : -errno;
}

static int fs_chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  (void)fi;
  char p[PATH_MAX];
  real_path(p, path);
  return lchown(p, uid, gid) == 0 ? 0 : -errno;
}

static int fs_utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
  if (fi != NULL) return futimens((int)fi->fh, tv) == 0 ? 0 : -errno;
  char p[PATH_MAX];
  real_path(p, path);
  return utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

static int fs_statfs(const char* path, struct statvfs* st) {
  (void)path;
  return statvfs(g.folder, st) == 0 ? 0 : -errno;
}

static int fs_access(const char* path, int mask) {
  char p[PATH_MAX];
  real_path(p, path);
  return access(p, mask) == 0 ? 0 : -errno;
}

static void* fs_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->use_ino = 1;
  cfg->direct_io = 1;  // every write and read reaches us, in the caller's pieces
  cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 0;
  return NULL;
}

static void fs_destroy(void* data) {
  (void)data;
  FILE* out = fopen(g.calls_file, "w");
  if (out == NULL) return;
  fprintf(out, "%ld\n", g.calls);
  fclose(out);
}

static const struct fuse_operations kOperations = {
    .getattr = fs_getattr, .readdir = fs_readdir, .open = fs_open,         .create = fs_create,
    .read = fs_read,       .write = fs_write,     .truncate = fs_truncate, .fsync = fs_fsync,
    .fsyncdir = fs_fsyncdir, .release = fs_release, .rename = fs_rename,  .unlink = fs_unlink,
    .mkdir = fs_mkdir,     .rmdir = fs_rmdir,     .mknod = fs_mknod,       .chmod = fs_chmod,
    .chown = fs_chown,     .utimens = fs_utimens, .statfs = fs_statfs,     .access = fs_access,
    .init = fs_init,       .destroy = fs_destroy,
};

static int op_named(const char* name, enum Op* op) {
  static const char* const kNames[] = {"write", "half", "fsync", "read", "truncate", "rename"};
  for (int i = 0; i < 6; ++i) {
    if (strcmp(name, kNames[i]) == 0) return *op = (enum Op)i, 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 6 || realpath(argv[1], g.folder) == NULL || !op_named(argv[3], &g.op)) {
    fprintf(stderr, "usage: faultfs FOLDER MOUNTPOINT OP N ERRNO [sticky] [match=TEXT] [-o ...]\n");
    return 2;
  }
  snprintf(g.calls_file, sizeof g.calls_file, "%s.calls", g.folder);
  g.nth = strtol(argv[4], NULL, 10);
  g.error = (int)strtol(argv[5], NULL, 10);
  char* args[32] = {argv[0], argv[2], "-f", "-s"};
  int n = 4;
  for (int i = 6; i < argc && n < 31; ++i) {
    if (strcmp(argv[i], "sticky") == 0) {
      g.sticky = 1;
    } else if (strncmp(argv[i], "match=", 6) == 0) {
      g.match = argv[i] + 6;
    } else {
      args[n++] = argv[i];
    }
  }
  return fuse_main(n, args, &kOperations, NULL);
}
