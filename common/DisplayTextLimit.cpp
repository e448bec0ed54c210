#include "common/DisplayTextLimit.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <fmt/xchar.h>

std::wstring LimitDisplayText(const std::wstring& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    Logger::Instance().LogFormat(Logger::Info, "Shown shortened: {}", WideToUtf8(text));
    const std::size_t left = text.size() - limit;
    std::wstring more;
    try
    {
        more = fmt::format(fmt::runtime(TranslateText(L"… {} more characters")), left);
    }
    catch (const fmt::format_error&)
    {
        more = fmt::format(L"… {} more characters", left);
    }
    return text.substr(0, limit) + L"\n" + more;
}
