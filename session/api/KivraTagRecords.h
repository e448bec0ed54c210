#pragma once
// The two tag records exchanged with the session's tagging interfaces by address: the tag of a
// box and the tag of a text selection. Their field order and widths are shared with the session.

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <fmt/xchar.h>

class KivraTagCajaInfo
{
public:
    virtual ~KivraTagCajaInfo() = default;

    void SetObjectType(int32_t value) { objectType_ = value; }
    void SetObjectId(int32_t value) { objectId_ = value; }
    void SetTagIndex(int32_t value) { tagIndex_ = value; }
    void SetTagName(const std::wstring& value) { tagName_ = value; }
    int32_t GetObjectType() const { return objectType_; }
    int32_t GetObjectId() const { return objectId_; }
    int32_t GetTagIndex() const { return tagIndex_; }
    std::wstring GetTagName() const { return tagName_; }

private:
    int32_t objectType_ = 0;
    int32_t objectId_ = 0;
    int32_t tagIndex_ = 0;
    std::wstring tagName_;
};

// The tag of a text selection; the plug-in's selection observer hands it on to the palettes that
// follow the selection, with its own note of whether the tagged EI's content is checked out.
struct KivraTagInfo
{
    virtual ~KivraTagInfo() = default;

    // What the text-info palette shows of the record.
    std::wstring Dump() const
    {
        return fmt::format(L"TagInfo\nName: {}\n", name) + fmt::format(L"Has Tag: {:d}\n", hasTag ? 1 : 0) +
               fmt::format(L"Has Multipe Tag: {:d}\n", multiple ? 1 : 0) +
               fmt::format(L"Index: {:d}\n", index) + fmt::format(L"Object Type: {:d}\n", objectType) +
               fmt::format(L"Object ID: {:d}\n\n", objectId);
    }

    std::wstring name;
    bool hasTag = false;
    bool multiple = false;
    int32_t index = 0;
    int32_t objectType = 0;
    int32_t objectId = 0;
    // Not part of the session's record: set by the plug-in for an EI whose content is checked out.
    bool edited = false;
};
