/*
 * Converts one text on construction and keeps the result, so the pointers handed out last no
 * longer than the object. Wide and narrow input fill the UTF-16 side, UTF-16 input fills the wide
 * side, and the other side stays empty; the length is that of the UTF-16 side. Apart from this,
 * one transcoder is shared by the process and touched only under a lock.
 */
#include "common/NorlaXMLChConv.h"

#include "common/TextConversions.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <memory>
#include <mutex>

namespace
{
constexpr XMLSize_t kTranscoderBlockSize = 0x10000;

std::mutex& TranscoderLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<xercesc::XMLTranscoder>& SharedTranscoder()
{
    // A local static is made on first use, so it is ready even for a call made during static
    // initialisation.
    static std::unique_ptr<xercesc::XMLTranscoder> transcoder;
    return transcoder;
}
} // namespace

void NorlaXMLChConv::InitTranscoder()
{
    const std::lock_guard<std::mutex> guard(TranscoderLock());
    // The old transcoder goes first, so a failed second call leaves none instead of a stale one.
    SharedTranscoder().reset();
    if (xercesc::XMLPlatformUtils::fgTransService == nullptr)
        return;
    xercesc::XMLTransService::Codes result = xercesc::XMLTransService::Ok;
    std::unique_ptr<xercesc::XMLTranscoder> made(
        xercesc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(u"ucs4", result,
                                                                        kTranscoderBlockSize));
    // Any failure the service reports leaves none, whatever it returned.
    if (result == xercesc::XMLTransService::Ok)
        SharedTranscoder() = std::move(made);
}

void NorlaXMLChConv::ReleaseTranscoder()
{
    const std::lock_guard<std::mutex> guard(TranscoderLock());
    SharedTranscoder().reset();
}

bool NorlaXMLChConv::HasTranscoder()
{
    const std::lock_guard<std::mutex> guard(TranscoderLock());
    return SharedTranscoder() != nullptr;
}

// One character outside the ranges, such as U+1F600, sends the whole text through WideToUtf16. The
// test for c >= 0 is there because wchar_t can be signed, and a negative value would otherwise
// pass as below 0xD800.
NorlaXMLChConv::NorlaXMLChConv(const std::wstring& text)
{
    // Characters below U+D800 or from U+E000 to U+FFFF are one unit each.
    if (std::all_of(text.begin(), text.end(),
                    [](wchar_t c) { return c >= 0 && (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFF)); }))
    {
        xml_.assign(text.begin(), text.end());
        return;
    }
    const Utf16ConversionResult result = WideToUtf16(text.data(), text.size());
    if (result.status == kUtf16Ok)
        xml_.assign(result.units, result.count);
}

NorlaXMLChConv::NorlaXMLChConv(const wchar_t* text)
    : NorlaXMLChConv(text != nullptr ? std::wstring(text) : std::wstring())
{
}

NorlaXMLChConv::NorlaXMLChConv(const char* text)
{
    if (text == nullptr)
        return;
    XMLCh* transcoded = xercesc::XMLString::transcode(text);
    if (transcoded != nullptr)
        xml_ = transcoded;
    // The transcoded buffer belongs to the caller and comes from the library's memory manager, so
    // it is returned through the library, after the copy.
    xercesc::XMLString::release(&transcoded);
}

NorlaXMLChConv::NorlaXMLChConv(const XMLCh* text)
{
    if (text != nullptr)
        wide_ = Utf16ToWide(text, std::char_traits<char16_t>::length(text));
}
