/* A program's file write cut at a chosen instant, for tests: preloaded (LD_PRELOAD) into a program
 * the test runs, it stops or kills the program at the first call of write, fsync or rename on a
 * path that holds the text asked for.
 *
 *   TARVO_CUT_AT=CALL:WHEN:TEXT   CALL write, fsync or rename (the source path); WHEN before (the
 *                                 call not made), half (a write: half its bytes written) or after
 *                                 (the call made); TEXT a part of the path
 *   TARVO_CUT_HOW=kill|stop|full  SIGKILL (the default), or SIGSTOP: the call goes on once the test
 *                                 sends SIGCONT; or full: the program goes on, and that call and
 *                                 every later one on such a path fail with ENOSPC, as on a full disk
 *                                 (WHEN is then before: nothing is written)
 *
 * It prints "cut: CALL PATH PID" to standard error first, where the test waits for it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*WriteCall)(int, const void*, size_t);
typedef int (*FsyncCall)(int);
typedef int (*RenameCall)(const char*, const char*);

static char call_[16];
static char when_[16];
static char text_[512];
static int stop_;
static int full_;
static int done_;

__attribute__((constructor)) static void ReadRequest(void)
{
    const char* request = getenv("TARVO_CUT_AT");
    const char* how = getenv("TARVO_CUT_HOW");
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

static int Asked(const char* call, const char* path)
{
    return (!done_ || full_) && strcmp(call_, call) == 0 && path != NULL && strstr(path, text_) != NULL;
}

static void PathOf(int fd, char* path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, size - 1);
    path[length > 0 ? length : 0] = '\0';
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

ssize_t write(int fd, const void* bytes, size_t count)
{
    if (call_[0] != '\0' && strcmp(call_, "write") == 0 && (!done_ || full_))
    {
        char path[512];
        PathOf(fd, path, sizeof path);
        if (Asked("write", path))
        {
            if (full_)
                return Full("write", path);
            if (strcmp(when_, "half") == 0 && count > 1)
            {
                const ssize_t written = RealWrite()(fd, bytes, count / 2);
                Cut("write", path);
                return written;
            }
            if (strcmp(when_, "after") == 0)
            {
                const ssize_t written = RealWrite()(fd, bytes, count);
                Cut("write", path);
                return written;
            }
            Cut("write", path);
        }
    }
    return RealWrite()(fd, bytes, count);
}

int fsync(int fd)
{
    static FsyncCall real;
    if (real == NULL)
        real = (FsyncCall)dlsym(RTLD_NEXT, "fsync");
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
