/*
 * Passes bytes to the base buffer in unbroken runs, with a reference in place of each TAB, LF or
 * CR between them: "a", TAB, "b" becomes three writes, "a", "&#x9;" and "b".
 */
#include "common/TarvoXercesMemBufFormatTarget.h"

namespace
{
const char* CharacterReference(XMLByte byte)
{
    switch (byte)
    {
    case 0x09:
        return "&#x9;";
    case 0x0A:
        return "&#xA;";
    case 0x0D:
        return "&#xD;";
    default:
        return nullptr;
    }
}
} // namespace

void TarvoXercesMemBufFormatTarget::writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                                               xercesc::XMLFormatter* const formatter)
{
    XMLSize_t runStart = 0;
    for (XMLSize_t i = 0; i < count; ++i)
    {
        const char* reference = CharacterReference(toWrite[i]);
        if (reference == nullptr)
            continue;
        if (i > runStart)
            MemBufFormatTarget::writeChars(toWrite + runStart, i - runStart, formatter);
        // All three references are five bytes long; one of another length would need its own
        // count.
        MemBufFormatTarget::writeChars(reinterpret_cast<const XMLByte*>(reference), 5, formatter);
        runStart = i + 1;
    }
    if (count > runStart)
        MemBufFormatTarget::writeChars(toWrite + runStart, count - runStart, formatter);
}
