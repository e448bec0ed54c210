#pragma once
// An XML input source that parses one entry straight out of an archive. Each parse opens the
// archive anew and scans it from the start.

#include <string>

#include <xercesc/sax/InputSource.hpp>

class XercesArchiveInputSource : public xercesc::InputSource
{
public:
    // The system id names the archive and the entry, so parser errors say which entry failed.
    XercesArchiveInputSource(const std::wstring& archivePath, const std::wstring& entryName);

    // Null when the archive cannot be opened or has no such entry.
    xercesc::BinInputStream* makeStream() const override;

private:
    std::wstring archivePath_;
    std::wstring entryName_;
};
