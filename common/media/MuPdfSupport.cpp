#include "common/media/MuPdfSupport.h"

extern "C"
{
#include <mupdf/fitz.h>
}

namespace media
{
fz_context* NewMuPdfContext(std::size_t storeLimit)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, storeLimit);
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

CLocaleScope::CLocaleScope()
{
    cLocale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale_ != nullptr)
        previous_ = uselocale(cLocale_);
}

CLocaleScope::~CLocaleScope()
{
    if (cLocale_ == nullptr)
        return;
    uselocale(previous_);
    freelocale(cLocale_);
}

std::string MuPdfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
} // namespace media
