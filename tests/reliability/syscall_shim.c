/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Preloaded into a test, this sits between the program and the C library for the calls a
 * settings save makes. On files whose path holds $TAVRIX_SHIM_PATH it writes each call to the
 * log $TAVRIX_SHIM_LOG, with the file's mode where it matters, and can make the calls fail as
 * a full disk or a file system of fewer features would:
 *   TAVRIX_SHIM_WRITE_LIMIT=N   write() stores N bytes in all on one open file, then ENOSPC
 *   TAVRIX_SHIM_FAIL_TRUNCATE=1 ftruncate() fails with EIO
 *   TAVRIX_SHIM_NO_FALLOCATE=1  posix_fallocate() answers EOPNOTSUPP (no room reserved)
 *   TAVRIX_SHIM_NO_CTIME=1      stat() and fstat() give the change time as the modification
 *                               time, as on file systems that keep no change time
 *   TAVRIX_SHIM_NO_LOCKS=1      flock() fails with ENOLCK, as on a file system without locks
 *   TAVRIX_SHIM_FSYNC_GATE=F    fsync() of a temporary file of a save logs "fsync-held <path>"
 *                               and returns only once the file F exists: a slow disk, held
 *                               for as long as a test needs
 *   TAVRIX_SHIM_WHOLE_SECONDS=1 stat() and fstat() give the file's times in whole seconds, as
 *                               file systems with coarse time stamps do
 *   TAVRIX_SHIM_NOW="S N"       clock_gettime() of CLOCK_REALTIME gives S seconds and N
 *                               nanoseconds
 * Each variable is read at every call, so a test switches them while it runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* written_on[fd] is the number of bytes write() stored since open() or open64() last gave that
   descriptor, and it is what the write limit is measured against; descriptors at MAX_FDS or above
   are never counted or limited. */
#define MAX_FDS 4096
static long long written_on[MAX_FDS];

static void *next_of(const char *name)
{
    /* RTLD_NEXT finds the same name in the objects loaded after this one, the C library's own
       call, which each wrapper keeps in a static pointer after its first call. */
    return dlsym(RTLD_NEXT, name);
}

/* readlink() adds no terminating zero, so at most size - 1 bytes are read and the zero is added
   here; a longer path is cut short. Returns 0 when the descriptor has no link. */
static int path_of(int fd, char *path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, size - 1);
    if (length < 0)
        return 0;
    path[length] = 0;
    return 1;
}

/* A substring match anywhere in the path, read on every call; an unset or empty variable watches
   nothing. */
static int watched(const char *path)
{
    const char *pattern = getenv("TAVRIX_SHIM_PATH");
    return pattern && *pattern && path && strstr(path, pattern);
}

static int watched_fd(int fd, char *path, size_t size)
{
    return fd >= 0 && path_of(fd, path, size) && watched(path);
}

/* Only the exact value "1" switches a feature on; "true" or "yes" leave it off. */
static int enabled(const char *name)
{
    const char *value = getenv(name);
    return value && strcmp(value, "1") == 0;
}

static void note(const char *format, ...)
{
    const char *log = getenv("TAVRIX_SHIM_LOG");
    if (!log || !*log)
        return;
    /* The log is opened and written with the library's own calls, so logging never reenters these
       wrappers or resets a write counter, even when the log's path is watched. */
    static int (*real_open)(const char *, int, ...);
    static ssize_t (*real_write)(int, const void *, size_t);
    if (!real_open)
        real_open = next_of("open");
    if (!real_write)
        real_write = next_of("write");
    char line[8192];
    va_list args;
    va_start(args, format);
    /* vsnprintf() returns the length the whole line would have, so it is clamped to 8190
       characters to leave room for the newline. */
    int length = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (length > (int)sizeof line - 2)
        length = sizeof line - 2;
    line[length++] = '\n';
    /* The errno a wrapped call leaves must reach the program unchanged: rename() logs after the
       real call, so its errno is saved here and put back below. */
    const int saved = errno;
    /* Opened anew for each line with O_APPEND, so lines from several processes sharing one log are
       added at its end and not written over one another. */
    const int fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        real_write(fd, line, (size_t)length);
        close(fd);
    }
    errno = saved;
}

/* Uses the real fstat() so that no time coarsening runs; the mask keeps the permission, setuid,
   setgid and sticky bits and drops the file type. Gives 0 when fstat() fails. */
static unsigned mode_of(int fd)
{
    static int (*real_fstat)(int, struct stat *);
    if (!real_fstat)
        real_fstat = next_of("fstat");
    struct stat info;
    return real_fstat(fd, &info) == 0 ? (unsigned)(info.st_mode & 07777) : 0u;
}

/* Every open resets the counter, as descriptor numbers come back after a close; a failed open (fd
   -1) is passed through untouched. "create" is logged whenever O_CREAT is given, whether or not
   the file was new. */
static int opened(int fd, int flags)
{
    char path[4096];
    if (fd >= 0 && fd < MAX_FDS)
        written_on[fd] = 0;
    if ((flags & O_CREAT) && watched_fd(fd, path, sizeof path))
        note("create %s %o", path, mode_of(fd));
    return fd;
}

/* The mode argument is read only when O_CREAT or O_TMPFILE is set, the only cases in which open()
   is passed one; otherwise 0 is handed on. */
#define OPEN_LIKE(name)                                                                            \
    int name(const char *path, int flags, ...)                                                     \
    {                                                                                              \
        static int (*real)(const char *, int, ...);                                                \
        if (!real)                                                                                 \
            real = next_of(#name);                                                                 \
        mode_t mode = 0;                                                                           \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                       \
            va_list args;                                                                          \
            va_start(args, flags);                                                                 \
            mode = va_arg(args, mode_t);                                                           \
            va_end(args);                                                                          \
        }                                                                                          \
        return opened(real(path, flags, mode), flags);                                             \
    }
/* open64 is the name programs built for large files call. */
OPEN_LIKE(open)
OPEN_LIKE(open64)

ssize_t write(int fd, const void *data, size_t count)
{
    static ssize_t (*real)(int, const void *, size_t);
    if (!real)
        real = next_of("write");
    char path[4096];
    /* Unwatched descriptors get neither logging nor the limit. */
    if (!watched_fd(fd, path, sizeof path))
        return real(fd, data, count);
    /* The logged count is the one asked for, before any limit cuts it. */
    note("write %s %o %zu", path, mode_of(fd), count);
    const char *limit_text = getenv("TAVRIX_SHIM_WRITE_LIMIT");
    /* With a limit of 10, a first write of 6 stores 6, a second of 6 is cut to 4 (a short write),
       and a third fails with ENOSPC; a value atoll() cannot read counts as 0, so every write
       fails. */
    if (limit_text && *limit_text && fd < MAX_FDS) {
        const long long limit = atoll(limit_text);
        const long long left = limit - written_on[fd];
        if (left <= 0) {
            note("write-failed %s", path);
            errno = ENOSPC;
            return -1;
        }
        if ((long long)count > left)
            count = (size_t)left;
    }
    /* Only bytes the library reports as stored count against the limit. */
    const ssize_t done = real(fd, data, count);
    if (done > 0 && fd < MAX_FDS)
        written_on[fd] += done;
    return done;
}

/* Positioned writes are logged but never limited or counted in written_on. */
#define PWRITE_LIKE(name, type)                                                                    \
    ssize_t name(int fd, const void *data, size_t count, type offset)                              \
    {                                                                                              \
        static ssize_t (*real)(int, const void *, size_t, type);                                   \
        if (!real)                                                                                 \
            real = next_of(#name);                                                                 \
        char path[4096];                                                                           \
        if (watched_fd(fd, path, sizeof path))                                                     \
            note("pwrite %s %zu at %lld", path, count, (long long)offset);                         \
        return real(fd, data, count, offset);                                                      \
    }
PWRITE_LIKE(pwrite, off_t)
PWRITE_LIKE(pwrite64, off64_t)

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = next_of("fsync");
    char path[4096];
    if (watched_fd(fd, path, sizeof path)) {
        note("fsync %s", path);
        const char *gate = getenv("TAVRIX_SHIM_FSYNC_GATE");
        /* Only the temporary files of a save, those with ".tavrix-tmp." in their path, are held;
           creating the gate file lets every held process go on. */
        if (gate && *gate && strstr(path, ".tavrix-tmp.")) {
            note("fsync-held %s", path);
            const struct timespec pause = {0, 5 * 1000 * 1000};
            /* Polls every 5 ms; the real fsync() runs only after the release, so the data is not
               flushed while held. */
            while (access(gate, F_OK) != 0)
                nanosleep(&pause, NULL);
        }
    }
    return real(fd);
}

int flock(int fd, int operation)
{
    static int (*real)(int, int);
    if (!real)
        real = next_of("flock");
    char path[4096];
    if (watched_fd(fd, path, sizeof path)) {
        /* A request with neither LOCK_EX nor LOCK_SH, such as LOCK_UN, is logged as "unlock";
           LOCK_NB added to LOCK_EX still logs as "exclusive". */
        note("flock %s %s", path, (operation & LOCK_EX) ? "exclusive" : (operation & LOCK_SH) ? "shared" : "unlock");
        /* Every watched flock() fails then, unlocks too. */
        if (enabled("TAVRIX_SHIM_NO_LOCKS")) {
            errno = ENOLCK;
            return -1;
        }
    }
    return real(fd, operation);
}

int fchmod(int fd, mode_t mode)
{
    static int (*real)(int, mode_t);
    if (!real)
        real = next_of("fchmod");
    char path[4096];
    /* Logged only; the real call always runs. */
    if (watched_fd(fd, path, sizeof path))
        note("fchmod %s %o", path, (unsigned)mode);
    return real(fd, mode);
}

int rename(const char *from, const char *to)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = next_of("rename");
    /* The rename is done before it is logged, so the line appears whether the rename worked or
       failed, and a match on either path is enough, such as a temporary file renamed onto a
       watched file. */
    const int result = real(from, to);
    if (watched(from) || watched(to))
        note("rename %s %s", from, to);
    return result;
}

/* With FAIL_TRUNCATE the real call is skipped, so the file keeps its length and the caller sees
   EIO. */
#define TRUNCATE_LIKE(name, type)                                                                  \
    int name(int fd, type length)                                                                  \
    {                                                                                              \
        static int (*real)(int, type);                                                             \
        if (!real)                                                                                 \
            real = next_of(#name);                                                                 \
        char path[4096];                                                                           \
        if (watched_fd(fd, path, sizeof path)) {                                                   \
            note("ftruncate %s %lld", path, (long long)length);                                    \
            if (enabled("TAVRIX_SHIM_FAIL_TRUNCATE")) {                                            \
                errno = EIO;                                                                       \
                return -1;                                                                         \
            }                                                                                      \
        }                                                                                          \
        return real(fd, length);                                                                   \
    }
/* ftruncate64 takes the 64-bit offset type used by large-file builds. */
TRUNCATE_LIKE(ftruncate, off_t)
TRUNCATE_LIKE(ftruncate64, off64_t)

#define FALLOCATE_LIKE(name, type)                                                                 \
    int name(int fd, type offset, type length)                                                     \
    {                                                                                              \
        static int (*real)(int, type, type);                                                       \
        if (!real)                                                                                 \
            real = next_of(#name);                                                                 \
        char path[4096];                                                                           \
        if (watched_fd(fd, path, sizeof path) && enabled("TAVRIX_SHIM_NO_FALLOCATE")) {            \
            note("fallocate-unsupported %s", path);                                                \
            return EOPNOTSUPP;                                                                     \
        }                                                                                          \
        return real(fd, offset, length);                                                           \
    }
FALLOCATE_LIKE(posix_fallocate, off_t)
FALLOCATE_LIKE(posix_fallocate64, off64_t)

/* The times a file system of fewer features would give. */
static void coarsen(struct timespec *modified, struct timespec *changed)
{
    /* The change time is copied first, so with both variables set both times end up in whole
       seconds. */
    if (enabled("TAVRIX_SHIM_NO_CTIME"))
        *changed = *modified;
    if (enabled("TAVRIX_SHIM_WHOLE_SECONDS"))
        modified->tv_nsec = changed->tv_nsec = 0;
}

/* Times are changed only after a successful call, and the access time is left alone. */
#define FSTAT_LIKE(name, type)                                                                     \
    int name(int fd, struct type *info)                                                            \
    {                                                                                              \
        static int (*real)(int, struct type *);                                                    \
        if (!real)                                                                                 \
            real = next_of(#name);                                                                 \
        const int result = real(fd, info);                                                         \
        char path[4096];                                                                           \
        if (result == 0 && watched_fd(fd, path, sizeof path))                                      \
            coarsen(&info->st_mtim, &info->st_ctim);                                               \
        return result;                                                                             \
    }
/* fstat64 fills struct stat64 and gets the same coarsening as fstat. */
FSTAT_LIKE(fstat, stat)
FSTAT_LIKE(fstat64, stat64)

#define STAT_LIKE(name, type)                                                                      \
    int name(const char *path, struct type *info)                                                  \
    {                                                                                              \
        static int (*real)(const char *, struct type *);                                           \
        if (!real)                                                                                 \
            real = next_of(#name);                                                                 \
        const int result = real(path, info);                                                       \
        if (result == 0 && watched(path))                                                          \
            coarsen(&info->st_mtim, &info->st_ctim);                                               \
        return result;                                                                             \
    }
STAT_LIKE(stat, stat)
STAT_LIKE(stat64, stat64)

int clock_gettime(clockid_t clock, struct timespec *time)
{
    static int (*real)(clockid_t, struct timespec *);
    if (!real)
        real = next_of("clock_gettime");
    const char *now = getenv("TAVRIX_SHIM_NOW");
    long long seconds = 0;
    long nanoseconds = 0;
    /* Only CLOCK_REALTIME is replaced, and only when both numbers parse: "100 250000000" gives
       100.25 seconds. This holds for every caller, not just watched files, and the nanoseconds are
       passed on without a range check. */
    if (clock == CLOCK_REALTIME && now && sscanf(now, "%lld %ld", &seconds, &nanoseconds) == 2) {
        time->tv_sec = (time_t)seconds;
        time->tv_nsec = nanoseconds;
        return 0;
    }
    /* Other clocks, such as CLOCK_MONOTONIC, and unreadable values fall through to the real call. */
    return real(clock, time);
}
