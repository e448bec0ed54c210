/*
 * Caps outside text for display and for the log; the display version logs a longer part before it
 * cuts, so the log may hold what a dialog leaves out.
 */
#include "common/DisplayTextLimit.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <fmt/xchar.h>

std::wstring LimitDisplayText(const std::wstring& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    Logger::Instance().LogFormat(Logger::Info, "Shown shortened: {}", LoggedText(text));
    const std::size_t left = text.size() - limit;
    std::wstring more;
    // A translated pattern is checked only at run time: one with a broken placeholder throws
    // format_error, and the built-in wording takes its place.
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

std::string LoggedText(const std::wstring& text, std::size_t limit)
{
    if (text.size() <= limit)
        return WideToUtf8(text);
    return WideToUtf8(text.substr(0, limit)) +
           fmt::format("\xE2\x80\xA6 {} more characters", text.size() - limit);
}
