/*
 * Puts a layer over SQLite's default file system that stops the process when a chosen file of one
 * document is written or closed. StopAt picks the instant and registers the layer; from then on
 * Open wraps each file the base opens and tags it with its kind, and Write and Close compare that
 * tag with the chosen instant before passing the call on. The choice is shared by all files and
 * cleared at the first stop. StopAt has to run before the connections it should catch are opened.
 */
#include "tests/host/files/child/SaveCut.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace savecut
{
namespace
{
enum class Kind
{
    Document,
    Journal,
    Temporary,
    TemporaryJournal,
};

struct Instant
{
    const char* name;
    Kind kind;
    bool atClose;
    sqlite3_int64 fromOffset;
};

// An offset below fromOffset does not match: with 1 << 20, a write at 1044480 passes and one at
// 1048576 stops. The zeros accept any write, and also the 0 that Close passes.
const Instant kInstants[] = {
    {"temporary-written", Kind::Temporary, false, 1 << 20},
    {"temporary-journal", Kind::TemporaryJournal, false, 0},
    {"temporary-closed", Kind::Temporary, true, 0},
    {"journal-header", Kind::Journal, false, 0},
    {"document-written", Kind::Document, false, 0},
};

const Instant* chosen = nullptr;
std::string document; // its file name
sqlite3_vfs* base = nullptr;
// SQLite keeps the pointer it is given at registration, so this has to live as long as the
// process.
sqlite3_vfs layer;

struct File
{
    // Has to stay the first member: SQLite holds a pointer to it, and Of casts that pointer back
    // to the whole File.
    sqlite3_file head;
    bool ofTheDocument; // the document's file, its journal, its temporaries
    Kind kind;
    sqlite3_file* real; // the base's file, in the bytes after this
};

File* Of(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file);
}

bool OfTheDocument(const char* name)
{
    const char* slash = name != nullptr ? std::strrchr(name, '/') : nullptr;
    // Compares only the start of the name, so for "a.tdoc" both "a.tdoc-journal" and
    // "a.tdoc.tmp-01" match. SQLite passes a null name for its own temporary files, which never
    // match.
    return slash != nullptr && std::strncmp(slash + 1, document.c_str(), document.size()) == 0;
}

Kind KindOf(const char* name, int flags)
{
    const bool temporary = name != nullptr && std::strstr(name, ".tmp-") != nullptr;
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0)
        return temporary ? Kind::TemporaryJournal : Kind::Journal;
    return temporary ? Kind::Temporary : Kind::Document;
}

// Once only: a save let go on after the stop runs to its end.
void StopHereIf(const File& file, bool atClose, sqlite3_int64 offset)
{
    if (chosen == nullptr || !file.ofTheDocument || chosen->kind != file.kind || chosen->atClose != atClose ||
        offset < chosen->fromOffset)
        return;
    std::printf("cut: %s\n", chosen->name);
    std::fflush(stdout);
    // Cleared before the signal, since a continued process resumes right after raise and would
    // otherwise stop again at the next matching call.
    chosen = nullptr;
    std::raise(SIGSTOP);
}

int Close(sqlite3_file* file)
{
    File* f = Of(file);
    StopHereIf(*f, true, 0);
    return f->real->pMethods->xClose(f->real);
}

int Read(sqlite3_file* file, void* data, int size, sqlite3_int64 offset)
{
    return Of(file)->real->pMethods->xRead(Of(file)->real, data, size, offset);
}

int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
{
    File* f = Of(file);
    // Stops before the base gets the bytes, so the write that matched is not yet in the file.
    StopHereIf(*f, false, offset);
    return f->real->pMethods->xWrite(f->real, data, size, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    return Of(file)->real->pMethods->xTruncate(Of(file)->real, size);
}

int Sync(sqlite3_file* file, int flags)
{
    return Of(file)->real->pMethods->xSync(Of(file)->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Of(file)->real->pMethods->xFileSize(Of(file)->real, size);
}

int Lock(sqlite3_file* file, int level)
{
    return Of(file)->real->pMethods->xLock(Of(file)->real, level);
}

int Unlock(sqlite3_file* file, int level)
{
    return Of(file)->real->pMethods->xUnlock(Of(file)->real, level);
}

int CheckReservedLock(sqlite3_file* file, int* out)
{
    return Of(file)->real->pMethods->xCheckReservedLock(Of(file)->real, out);
}

int FileControl(sqlite3_file* file, int op, void* arg)
{
    return Of(file)->real->pMethods->xFileControl(Of(file)->real, op, arg);
}

int SectorSize(sqlite3_file* file)
{
    return Of(file)->real->pMethods->xSectorSize(Of(file)->real);
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Of(file)->real->pMethods->xDeviceCharacteristics(Of(file)->real);
}

// Version 1: no shared memory (the files are journalled, not logged ahead) and no memory mapping.
const sqlite3_io_methods kMethods = {
    1,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr, // shared memory, memory mapping
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    File* f = Of(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Nulled first so that, after a failed open, a non-null value shows that the base still
    // expects its xClose.
    f->real->pMethods = nullptr;
    const int code = base->xOpen(base, name, f->real, flags, outFlags);
    if (code != SQLITE_OK)
    {
        if (f->real->pMethods != nullptr)
            f->real->pMethods->xClose(f->real);
        // With null methods SQLite does not call Close on a file that failed to open.
        file->pMethods = nullptr;
        return code;
    }
    f->ofTheDocument = OfTheDocument(name);
    f->kind = KindOf(name, flags);
    file->pMethods = &kMethods;
    return SQLITE_OK;
}
} // namespace

void StopAt(const std::string& instant, const std::string& name)
{
    document = name;
    for (const Instant& known : kInstants)
        if (instant == known.name)
            chosen = &known;
    if (chosen == nullptr)
        throw std::invalid_argument("no instant " + instant);
    sqlite3_initialize();
    // Looked up before the layer becomes the default; afterwards this call would return the layer
    // itself.
    base = sqlite3_vfs_find(nullptr);
    layer = *base;
    layer.zName = "savecut";
    // SQLite allocates this many bytes per file: the File, then room for the base's own structure,
    // which Open places at f + 1.
    layer.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    layer.xOpen = Open;
    sqlite3_vfs_register(&layer, 1);
}
} // namespace savecut
