#pragma once
// The transfer context of one exchange: where files attached to the response go, what a file of
// the same name already there becomes, what the last attachment announced and which files the
// exchange saved. Set as the SOAP context's user pointer for the exchange.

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

    // What a complete attachment does to a file of its name in the target folder: Replace puts
    // it in that file's place; KeepExisting keeps that file (a file of the same bytes is taken
    // as the attachment, anything else leaves the attachment a free name "stem-N.ext" beside it).
    enum class ExistingFile
    {
        Replace,
        KeepExisting
    };
    void SetExistingFile(ExistingFile rule) { existingFile_ = rule; }

    struct SavedFile
    {
        std::wstring name; // the attachment's name, made one safe path component
        std::wstring path; // where it is
        bool created;      // false when a file of the same bytes was there and kept
    };
    const std::vector<SavedFile>& GetSavedFiles() const { return savedFiles_; }
    // The file saved for the attachment of that name (made safe as the transfer makes it); null
    // when none arrived in this exchange.
    const SavedFile* FindSavedFile(const std::wstring& name) const;
    uint64_t GetExpectedSize() const { return expectedSize_; }
    uint64_t GetBytesTransferred() const { return bytesTransferred_; }
    const std::wstring& GetAttachmentName() const { return attachmentName_; }
    const std::wstring& GetContentId() const { return contentId_; }

private:
    friend class SoapAttachmentStreams;

    std::wstring targetFolder_;
    ExistingFile existingFile_ = ExistingFile::Replace;
    std::vector<SavedFile> savedFiles_;
    uint64_t expectedSize_ = 0;
    uint64_t bytesTransferred_ = 0;
    std::wstring attachmentName_;
    std::wstring contentId_;
    std::vector<SoapIncomingFile*> openFiles_;
};
