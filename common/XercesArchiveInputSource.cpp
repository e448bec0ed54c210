/*
 * Gives the XML parser a new stream over one archive entry each time it asks, or null when the
 * entry cannot be reached.
 */
#include "common/XercesArchiveInputSource.h"

#include "common/NorlaXMLChConv.h"
#include "common/XercesArchiveInputStream.h"

XercesArchiveInputSource::XercesArchiveInputSource(const std::wstring& archivePath,
                                                   const std::wstring& entryName)
    : archivePath_(archivePath), entryName_(entryName)
{
    setSystemId(NorlaXMLChConv(archivePath + L"/" + entryName).GetXMLCh());
}

xercesc::BinInputStream* XercesArchiveInputSource::makeStream() const
{
    // Placed in the source's memory manager, to which Xerces' own operator delete returns the
    // block.
    auto* stream = new (getMemoryManager()) XercesArchiveInputStream(archivePath_, entryName_);
    if (stream->IsReady())
        return stream;
    delete stream;
    return nullptr;
}
