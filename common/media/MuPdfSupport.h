#pragma once
// What the PDF engine and the optimiser share of MuPDF: a context made the same way, and the
// "C" number format that MuPDF's parser expects, set for the calling thread only.

#include <array>
#include <clocale>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

#include <locale.h>

extern "C"
{
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace media
{
// The resource store's bound: decoded images and fonts beyond it are evicted.
inline constexpr std::size_t kMuPdfStoreLimit = 256u * 1024u * 1024u;

// The mutexes MuPDF asks for before a context can be cloned for another thread: the clones
// share the store, the colour management and the allocator, which take these. Outlives every
// context made with it.
class MuPdfLocks
{
public:
    MuPdfLocks();
    MuPdfLocks(const MuPdfLocks&) = delete;
    MuPdfLocks& operator=(const MuPdfLocks&) = delete;

    const fz_locks_context* Get() const { return &locks_; }

private:
    std::array<std::mutex, FZ_LOCK_MAX> mutexes_;
    fz_locks_context locks_{};
};

// A context of the installed library version with the default allocator. Without locks, its
// owner uses it from one thread; with them, fz_clone_context gives other threads their own.
// Null when MuPDF cannot make one.
fz_context* NewMuPdfContext(std::size_t storeLimit = kMuPdfStoreLimit, const MuPdfLocks* locks = nullptr);

// A context for another thread, sharing ctx's store and caches and as quiet as ctx; ctx was
// made with locks. Null when MuPDF cannot make one.
fz_context* CloneMuPdfContext(fz_context* ctx);

// Switches the calling thread to the "C" locale for its lifetime; other threads keep theirs.
class CLocaleScope
{
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t cLocale_ = nullptr;
    locale_t previous_ = nullptr;
};

// The path in the form MuPDF opens (UTF-8), whole.
std::string MuPdfPath(const std::filesystem::path& path);
} // namespace media

#include <memory>
#include <stdexcept>
#include <utility>

namespace media
{
// A MuPDF error carried out of the library's own error handling as a C++ exception.
class MuPdfError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Runs body inside MuPDF's error handling and throws MuPdfError when MuPDF throws. MuPDF unwinds
// with longjmp, so body holds no object with a destructor: what it makes goes into MuPdfRef
// holders that live outside it.
template <class Body>
void MuPdfCall(fz_context* ctx, Body&& body)
{
    bool failed = false;
    fz_try(ctx)
    {
        body();
    }
    fz_catch(ctx)
    {
        failed = true;
    }
    if (failed)
        throw MuPdfError(fz_caught_message(ctx));
}

// One reference to a MuPDF object, dropped with the holder.
template <class T, void (*Drop)(fz_context*, T*)>
class MuPdfRef
{
public:
    explicit MuPdfRef(fz_context* ctx, T* object = nullptr) : ctx_(ctx), object_(object) {}
    ~MuPdfRef() { Drop(ctx_, object_); }
    MuPdfRef(const MuPdfRef&) = delete;
    MuPdfRef& operator=(const MuPdfRef&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    void reset(T* object = nullptr) { Drop(ctx_, std::exchange(object_, object)); }

private:
    fz_context* ctx_;
    T* object_;
};

using PixmapRef = MuPdfRef<fz_pixmap, fz_drop_pixmap>;
using ImageRef = MuPdfRef<fz_image, fz_drop_image>;
using PageRef = MuPdfRef<fz_page, fz_drop_page>;
using DeviceRef = MuPdfRef<fz_device, fz_drop_device>;
using BufferRef = MuPdfRef<fz_buffer, fz_drop_buffer>;
using ObjRef = MuPdfRef<pdf_obj, pdf_drop_obj>;
using ContextRef = std::unique_ptr<fz_context, decltype(&fz_drop_context)>;
} // namespace media
