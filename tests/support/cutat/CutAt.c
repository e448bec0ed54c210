/* A program's file write cut at a chosen instant, for tests: preloaded (LD_PRELOAD) into a program
 * the test runs, it stops or kills the program at the first call (or the Nth) of write, fsync or
 * rename on a path that holds the text asked for.
 *
 *   TARVO_CUT_AT=CALL:WHEN:TEXT   CALL write, fsync or rename (the source path); WHEN before (the
 *                                 call not made), half (a write: half its bytes written) or after
 *                                 (the call made); TEXT a part of the path
 *   TARVO_CUT_HOW=kill|stop|full  SIGKILL (the default), or SIGSTOP: the call goes on once the test
 *                                 sends SIGCONT; or full: the program goes on, and that call and
 *                                 every later one on such a path fail with ENOSPC, as on a full disk
 *                                 (WHEN is then before: nothing is written)
 *
 *   TARVO_CUT_NTH=N               the Nth such call (1 unless set): a test walks every instant
 *
 * write stands for pwrite and pwrite64 too, and fsync for fdatasync (SQLite's calls). It prints
 * "cut: CALL PATH PID" to standard error first, where the test waits for it; a test that stops the
 * program waits for the stop itself too (a SIGCONT that comes before it is lost).
 *
 *   TARVO_COUNT_WRITES=TEXT       the bytes written to paths that hold TEXT are added up, and
 *                                 "written: N" is printed to standard error as the program exits
 *
 * Stand-ins for what a file system may refuse or report, each on its own:
 *   TARVO_NO_LINKS=1              link and linkat fail with EPERM, as on FAT, exFAT or a share
 *                                 without hard links
 *   TARVO_UNREADABLE=TEXT         a SQLite database at a path that holds TEXT cannot be opened for
 *                                 reading only (EIO), as on a failing disk; "unreadable: PATH" is
 *                                 printed to standard error
 *   TARVO_NAME_MAX=N              pathconf and fpathconf report N as the longest name a folder
 *                                 takes, as Linux's FAT and exFAT report 1530 while they take 255
 *                                 characters */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*WriteCall)(int, const void*, size_t);
typedef int (*FsyncCall)(int);
typedef int (*RenameCall)(const char*, const char*);
typedef ssize_t (*PwriteCall)(int, const void*, size_t, off_t);
typedef int (*LinkCall)(const char*, const char*);
typedef int (*LinkatCall)(int, const char*, int, const char*, int);
typedef int (*OpenCall)(const char*, int, ...);
typedef long (*PathconfCall)(const char*, int);
typedef long (*FpathconfCall)(int, int);

static char call_[16];
static char when_[16];
static char text_[512];
static int stop_;
static int full_;
static int done_;
static long nth_ = 1;
static long seen_;
static int noLinks_;
static const char* unreadable_;
static const char* counted_;
static long long written_;
static long nameMax_;

__attribute__((constructor)) static void ReadRequest(void)
{
    const char* request = getenv("TARVO_CUT_AT");
    const char* how = getenv("TARVO_CUT_HOW");
    const char* nth = getenv("TARVO_CUT_NTH");
    const char* links = getenv("TARVO_NO_LINKS");
    nth_ = nth != NULL && atol(nth) > 0 ? atol(nth) : 1;
    noLinks_ = links != NULL && strcmp(links, "1") == 0;
    unreadable_ = getenv("TARVO_UNREADABLE");
    if (unreadable_ != NULL && unreadable_[0] == '\0')
        unreadable_ = NULL;
    counted_ = getenv("TARVO_COUNT_WRITES");
    if (counted_ != NULL && counted_[0] == '\0')
        counted_ = NULL;
    const char* nameMax = getenv("TARVO_NAME_MAX");
    nameMax_ = nameMax != NULL ? atol(nameMax) : 0;
    stop_ = how != NULL && strcmp(how, "stop") == 0;
    full_ = how != NULL && strcmp(how, "full") == 0;
    if (request == NULL || sscanf(request, "%15[^:]:%15[^:]:%511[^\n]", call_, when_, text_) != 3)
        call_[0] = '\0';
}

static WriteCall RealWrite(void)
{
    static WriteCall real;
    if (real == NULL)
        real = (WriteCall)dlsym(RTLD_NEXT, "write");
    return real;
}

/* A call on a path asked for; before the Nth, each one is counted and let through. */
static int Asked(const char* call, const char* path)
{
    if (!((!done_ || full_) && strcmp(call_, call) == 0 && path != NULL && strstr(path, text_) != NULL))
        return 0;
    return done_ || ++seen_ >= nth_;
}

static void PathOf(int fd, char* path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, size - 1);
    path[length > 0 ? length : 0] = '\0';
}

/* The bytes a write on fd wrote, added up when its path holds the text counted. */
static void Count(int fd, ssize_t written)
{
    if (counted_ == NULL || written <= 0)
        return;
    char path[512];
    PathOf(fd, path, sizeof path);
    if (strstr(path, counted_) != NULL)
        __atomic_fetch_add(&written_, (long long)written, __ATOMIC_RELAXED);
}

__attribute__((destructor)) static void PrintCount(void)
{
    if (counted_ == NULL)
        return;
    char line[64];
    const int length =
        snprintf(line, sizeof line, "written: %lld\n", __atomic_load_n(&written_, __ATOMIC_RELAXED));
    RealWrite()(2, line, (size_t)length);
}

static void Cut(const char* call, const char* path)
{
    if (!done_)
    {
        char line[1024];
        const int length = snprintf(line, sizeof line, "cut: %s %s %d\n", call, path, (int)getpid());
        RealWrite()(2, line, (size_t)(length < (int)sizeof line ? length : (int)sizeof line - 1));
    }
    done_ = 1;
    if (!full_)
        raise(stop_ ? SIGSTOP : SIGKILL);
}

/* The call as on a full disk: not made. */
static int Full(const char* call, const char* path)
{
    Cut(call, path);
    errno = ENOSPC;
    return -1;
}

/* Whether the write on fd is one asked for, and how it went: a write cut halfway or after it
 * was made (its result in *result), or none cut (0: the real call goes on). */
static int CutWrite(int fd, const void* bytes, size_t count, ssize_t (*real)(int, const void*, size_t, void*),
                    void* context, ssize_t* result)
{
    if (call_[0] == '\0' || strcmp(call_, "write") != 0 || (done_ && !full_))
        return 0;
    char path[512];
    PathOf(fd, path, sizeof path);
    if (!Asked("write", path))
        return 0;
    if (full_)
    {
        *result = Full("write", path);
        return 1;
    }
    if (strcmp(when_, "half") == 0 && count > 1)
    {
        *result = real(fd, bytes, count / 2, context);
        Cut("write", path);
        return 1;
    }
    if (strcmp(when_, "after") == 0)
    {
        *result = real(fd, bytes, count, context);
        Cut("write", path);
        return 1;
    }
    Cut("write", path);
    return 0;
}

static ssize_t PlainWrite(int fd, const void* bytes, size_t count, void* context)
{
    (void)context;
    return RealWrite()(fd, bytes, count);
}

ssize_t write(int fd, const void* bytes, size_t count)
{
    ssize_t result;
    if (!CutWrite(fd, bytes, count, PlainWrite, NULL, &result))
        result = RealWrite()(fd, bytes, count);
    Count(fd, result);
    return result;
}

static ssize_t WriteAt(int fd, const void* bytes, size_t count, void* context)
{
    static PwriteCall real;
    if (real == NULL)
        real = (PwriteCall)dlsym(RTLD_NEXT, "pwrite64");
    return real(fd, bytes, count, *(off_t*)context);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset)
{
    ssize_t result;
    if (!CutWrite(fd, bytes, count, WriteAt, &offset, &result))
        result = WriteAt(fd, bytes, count, &offset);
    Count(fd, result);
    return result;
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    return pwrite64(fd, bytes, count, offset);
}

static int CutSync(int fd, FsyncCall real)
{
    char path[512] = "";
    if (call_[0] != '\0' && strcmp(call_, "fsync") == 0 && (!done_ || full_))
        PathOf(fd, path, sizeof path);
    if (!Asked("fsync", path))
        return real(fd);
    if (full_)
        return Full("fsync", path);
    if (strcmp(when_, "after") != 0)
        Cut("fsync", path);
    const int result = real(fd);
    if (strcmp(when_, "after") == 0)
        Cut("fsync", path);
    return result;
}

int fsync(int fd)
{
    static FsyncCall real;
    if (real == NULL)
        real = (FsyncCall)dlsym(RTLD_NEXT, "fsync");
    return CutSync(fd, real);
}

int fdatasync(int fd)
{
    static FsyncCall real;
    if (real == NULL)
        real = (FsyncCall)dlsym(RTLD_NEXT, "fdatasync");
    return CutSync(fd, real);
}

int rename(const char* source, const char* target)
{
    static RenameCall real;
    if (real == NULL)
        real = (RenameCall)dlsym(RTLD_NEXT, "rename");
    if (!Asked("rename", source))
        return real(source, target);
    if (full_)
        return Full("rename", source);
    if (strcmp(when_, "after") != 0)
        Cut("rename", source);
    const int result = real(source, target);
    if (strcmp(when_, "after") == 0)
        Cut("rename", source);
    return result;
}

int link(const char* source, const char* target)
{
    static LinkCall real;
    if (real == NULL)
        real = (LinkCall)dlsym(RTLD_NEXT, "link");
    if (noLinks_)
    {
        errno = EPERM;
        return -1;
    }
    return real(source, target);
}

int linkat(int sourceFolder, const char* source, int targetFolder, const char* target, int flags)
{
    static LinkatCall real;
    if (real == NULL)
        real = (LinkatCall)dlsym(RTLD_NEXT, "linkat");
    if (noLinks_)
    {
        errno = EPERM;
        return -1;
    }
    return real(sourceFolder, source, targetFolder, target, flags);
}

long pathconf(const char* path, int name)
{
    static PathconfCall real;
    if (real == NULL)
        real = (PathconfCall)dlsym(RTLD_NEXT, "pathconf");
    if (nameMax_ > 0 && name == _PC_NAME_MAX)
        return nameMax_;
    return real(path, name);
}

long fpathconf(int fd, int name)
{
    static FpathconfCall real;
    if (real == NULL)
        real = (FpathconfCall)dlsym(RTLD_NEXT, "fpathconf");
    if (nameMax_ > 0 && name == _PC_NAME_MAX)
        return nameMax_;
    return real(fd, name);
}

/* Opened for reading only, a SQLite database at a path asked for fails as a failing disk's. */
static int Unreadable(OpenCall real, const char* path, int flags)
{
    if (unreadable_ == NULL || path == NULL || (flags & O_ACCMODE) != O_RDONLY || strstr(path, unreadable_) == NULL)
        return 0;
    const int fd = real(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char head[16] = "";
    const ssize_t got = pread(fd, head, sizeof head, 0);
    close(fd);
    if (got != (ssize_t)sizeof head || memcmp(head, "SQLite format 3", sizeof head) != 0)
        return 0;
    char line[1024];
    const int length = snprintf(line, sizeof line, "unreadable: %s\n", path);
    RealWrite()(2, line, (size_t)(length < (int)sizeof line ? length : (int)sizeof line - 1));
    return 1;
}

static int OpenAsked(OpenCall real, const char* path, int flags, va_list arguments)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;
    if (Unreadable(real, path, flags))
    {
        errno = EIO;
        return -1;
    }
    return real(path, flags, mode);
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    static OpenCall real;
    if (real == NULL)
        real = (OpenCall)dlsym(RTLD_NEXT, "open");
    const int fd = OpenAsked(real, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    static OpenCall real;
    if (real == NULL)
        real = (OpenCall)dlsym(RTLD_NEXT, "open64");
    const int fd = OpenAsked(real, path, flags, arguments);
    va_end(arguments);
    return fd;
}
