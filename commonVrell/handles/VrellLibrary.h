#pragma once
// The plug-in's handle on one object library of the host: open, close (deleting a checked-out
// library's file when asked), its file path and its text and integer metadata.

#include "host/kernel/HostTypes.h"

#include <string>

class VrellLibrary
{
public:
    VrellLibrary() = default;
    VrellLibrary(host::Database* database, host::UID root) : database_(database), root_(root) {}
    VrellLibrary(const VrellLibrary&) = default;
    VrellLibrary& operator=(const VrellLibrary&) = default;
    virtual ~VrellLibrary();

    virtual bool Open(const std::wstring& path);
    virtual void Close();

    bool GetFilePath(std::wstring& path) const;
    bool SetMetadata(const std::wstring& key, const std::wstring& value);
    bool GetMetadata(const std::wstring& key, std::wstring& value, const std::wstring& defaultValue) const;
    bool SetMetadataInt(const std::wstring& key, int value);
    bool GetMetadataInt(const std::wstring& key, int& value, int defaultValue) const;
    // 1: Close deletes the library file.
    void SetDeleteOnClose(int value) { deleteOnClose_ = value; }

    host::UIDRef GetUIDRef() const { return {database_, root_}; }

protected:
    host::Database* database_ = nullptr;
    host::UID root_ = host::kInvalidUID;
    int32_t deleteOnClose_ = 0;
};
