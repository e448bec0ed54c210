/*
 * Builds MuPDF contexts that drop their messages and can lock through an array of mutexes, and
 * switches a thread's locale for as long as a scope object lives.
 */
#include "common/media/MuPdfSupport.h"

extern "C"
{
#include <mupdf/fitz.h>
}

namespace media
{
MuPdfLocks::MuPdfLocks()
{
    // The callbacks reach the mutexes through this pointer, so the object must stay at one
    // address.
    locks_.user = this;
    locks_.lock = [](void* user, int lock) { static_cast<MuPdfLocks*>(user)->mutexes_[lock].lock(); };
    locks_.unlock = [](void* user, int lock) { static_cast<MuPdfLocks*>(user)->mutexes_[lock].unlock(); };
}

namespace
{
fz_context* Quiet(fz_context* ctx)
{
    if (ctx != nullptr)
    {
        // The library's own warnings would go to standard error of the host.
        fz_set_warning_callback(
            ctx, [](void*, const char*) {}, nullptr);
        fz_set_error_callback(
            ctx, [](void*, const char*) {}, nullptr);
    }
    return ctx;
}
} // namespace

fz_context* NewMuPdfContext(std::size_t storeLimit, const MuPdfLocks* locks)
{
    return Quiet(fz_new_context(nullptr, locks != nullptr ? locks->Get() : nullptr, storeLimit));
}

fz_context* CloneMuPdfContext(fz_context* ctx)
{
    return Quiet(fz_clone_context(ctx));
}

CLocaleScope::CLocaleScope()
{
    // If this fails, the thread keeps its locale and the destructor has nothing to undo.
    cLocale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale_ != nullptr)
        previous_ = uselocale(cLocale_);
}

CLocaleScope::~CLocaleScope()
{
    if (cLocale_ == nullptr)
        return;
    // The earlier locale goes back first, because a locale still in use must not be freed.
    uselocale(previous_);
    freelocale(cLocale_);
}

std::string MuPdfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
} // namespace media
