#pragma once
// The content of one server object (an information entity) as the session's content manager
// keeps it: its content as a DOM document, its XML schema with the name shown for it, whether
// it changed since it was last stored, the last node id handed out, the server documents in
// which it was changed and the entity's type (1: an entity whose content is its graphic
// frames). Counted: the content manager hands it out with one more reference, which every
// holder gives back once with ReleaseContentRecord; the last release destroys it.

#include "host/kernel/HostTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <xercesc/dom/DOMDocument.hpp>

// Node ids run from 1 to the largest; a record whose last node id is the largest gives no more.
inline constexpr int32_t kLargestNodeId = std::numeric_limits<int32_t>::max();

// An id as content and the content folder write it, decimal digits only, read whole: none for any
// other text (a sign, a space, nothing). A number past the largest id reads as one past it.
template <class Char>
std::optional<int64_t> ReadDecimalId(std::basic_string_view<Char> text)
{
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (const Char digit : text)
    {
        if (digit < Char('0') || digit > Char('9'))
            return std::nullopt;
        value = std::min<int64_t>(value * 10 + (digit - Char('0')), int64_t(kLargestNodeId) + 1);
    }
    return value;
}

// A last node id ("lastid") read whole: one past the largest reads as the largest, since every id
// up to it may be taken.
template <class Char>
std::optional<int32_t> ReadLastNodeId(std::basic_string_view<Char> text)
{
    const std::optional<int64_t> value = ReadDecimalId(text);
    if (!value)
        return std::nullopt;
    return static_cast<int32_t>(std::min<int64_t>(*value, kLargestNodeId));
}

class ContentRecord
{
public:
    // Takes the document over; null for an object without content.
    ContentRecord(int32_t objectKind, int32_t objectId, xercesc::DOMDocument* document)
        : objectKind_(objectKind), objectId_(objectId), document_(document)
    {
    }
    ContentRecord(const ContentRecord&) = delete;
    ContentRecord& operator=(const ContentRecord&) = delete;

    int32_t GetObjectKind() const { return objectKind_; }
    int32_t GetObjectId() const { return objectId_; }
    xercesc::DOMDocument* GetDocument() { return document_; }
    const xercesc::DOMDocument* GetDocument() const { return document_; }

    // The schema's bytes in any encoding the XML library detects; empty without a schema.
    const std::string& GetSchemaBytes() const { return schemaBytes_; }
    const std::wstring& GetSchemaName() const { return schemaName_; }
    void SetSchema(std::string bytes, std::wstring name)
    {
        schemaBytes_ = std::move(bytes);
        schemaName_ = std::move(name);
    }

    bool IsModified() const { return modified_; }
    // A session may follow the edits its holders mark.
    virtual void SetModified(bool modified) { modified_ = modified; }
    int32_t GetLastNodeId() const { return lastNodeId_; }
    void SetLastNodeId(int32_t id) { lastNodeId_ = id; }
    // The id for the next new node: one above the last; 0 once the last is the largest. A session
    // whose content other programs edit too gives one that none of them has given.
    virtual int32_t ReserveNodeId() { return lastNodeId_ < kLargestNodeId ? lastNodeId_ + 1 : 0; }
    std::set<int32_t>& ChangedDocuments() { return changedDocuments_; }
    int32_t GetEntityType() const { return entityType_; }
    void SetEntityType(int32_t type) { entityType_ = type; }

    void AddReference() { ++references_; }
    void Release()
    {
        if (--references_ == 0)
            Destroy();
    }

protected:
    virtual ~ContentRecord()
    {
        if (document_ != nullptr)
            document_->release();
    }
    // Runs once, at the last release.
    virtual void Destroy() { delete this; }

private:
    int32_t objectKind_;
    int32_t objectId_;
    xercesc::DOMDocument* document_;
    std::string schemaBytes_;
    std::wstring schemaName_;
    bool modified_ = false;
    int32_t lastNodeId_ = 0;
    int32_t references_ = 1;
    std::set<int32_t> changedDocuments_;
    int32_t entityType_ = 0;
};

inline void ReleaseContentRecord(ContentRecord* record)
{
    if (record != nullptr)
        record->Release();
}
