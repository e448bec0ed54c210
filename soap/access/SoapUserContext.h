#pragma once
// The transfer context of one exchange: where files attached to the response go, and what the
// last attachment announced. Set as the SOAP context's user pointer for the exchange.

#include <cstdint>
#include <string>
#include <vector>

class SoapIncomingFile;

class SoapUserContext
{
public:
    SoapUserContext() = default;
    // Discards any attachment the runtime left unfinished, so no partial file remains.
    virtual ~SoapUserContext();
    SoapUserContext(const SoapUserContext&) = delete;
    SoapUserContext& operator=(const SoapUserContext&) = delete;

    void SetTargetFolder(const std::wstring& folder) { targetFolder_ = folder; }
    const std::wstring& GetTargetFolder() const { return targetFolder_; }
    uint64_t GetExpectedSize() const { return expectedSize_; }
    uint64_t GetBytesTransferred() const { return bytesTransferred_; }
    const std::wstring& GetAttachmentName() const { return attachmentName_; }
    const std::wstring& GetContentId() const { return contentId_; }

private:
    friend class SoapAttachmentStreams;

    std::wstring targetFolder_;
    uint64_t expectedSize_ = 0;
    uint64_t bytesTransferred_ = 0;
    std::wstring attachmentName_;
    std::wstring contentId_;
    std::vector<SoapIncomingFile*> openFiles_;
};
