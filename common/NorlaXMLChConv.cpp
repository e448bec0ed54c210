#include "common/NorlaXMLChConv.h"

#include "common/TextConversions.h"

#include <xercesc/util/XMLString.hpp>

NorlaXMLChConv::NorlaXMLChConv(const std::wstring& text)
{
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
    xercesc::XMLString::release(&transcoded);
}

NorlaXMLChConv::NorlaXMLChConv(const XMLCh* text)
{
    if (text != nullptr)
        wide_ = Utf16ToWide(text, std::char_traits<char16_t>::length(text));
}
