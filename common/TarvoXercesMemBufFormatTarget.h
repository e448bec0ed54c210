#pragma once
// The memory target XML is serialised into before it becomes a package entry. TAB, LF and CR
// are written as character references, so the buffer never holds those bytes raw.

#include <xercesc/framework/MemBufFormatTarget.hpp>

class TarvoXercesMemBufFormatTarget : public xercesc::MemBufFormatTarget
{
public:
    using xercesc::MemBufFormatTarget::MemBufFormatTarget;

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                    xercesc::XMLFormatter* const formatter) override;
};
