#pragma once
// Feeds the XML parser the bytes of one archive entry, block by block.

#include "common/TarvoCompression.h"

#include <xercesc/util/BinInputStream.hpp>

class XercesArchiveInputStream : public xercesc::BinInputStream
{
public:
    XercesArchiveInputStream(const std::wstring& archivePath, const std::wstring& entryName);
    ~XercesArchiveInputStream() override;

    // Whether the archive opened and the entry was found.
    bool IsReady() const { return ready_; }

    // The offset of the current block inside the entry, not the exact byte position.
    XMLFilePos curPos() const override { return static_cast<XMLFilePos>(blockOffset_); }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override { return nullptr; }

private:
    TarvoCompression archive_;
    bool ready_ = false;
    bool exhausted_ = false;
    int64_t blockOffset_ = 0;
    const void* block_ = nullptr;
    std::size_t blockSize_ = 0;
    std::size_t consumed_ = 0;
};
