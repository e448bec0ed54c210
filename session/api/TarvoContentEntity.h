#pragma once
// The content of one server object (an information entity) as the session's content manager
// keeps it: its content XML and whether it changed since it was last stored. Counted: the
// content manager hands it out with one more reference, which the caller gives back with
// ReleaseContentRecord; the last reference deletes it.

#include "host/kernel/HostTypes.h"

#include <xercesc/dom/DOMDocument.hpp>

class TarvoContentEntity
{
public:
    // Takes the document over; null for an entity without content.
    explicit TarvoContentEntity(xercesc::DOMDocument* contentXML) : contentXML_(contentXML) {}
    TarvoContentEntity(const TarvoContentEntity&) = delete;
    TarvoContentEntity& operator=(const TarvoContentEntity&) = delete;

    xercesc::DOMDocument* GetContentXML() { return contentXML_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    void AddReference() { ++references_; }
    void Release()
    {
        if (--references_ == 0)
            delete this;
    }

private:
    ~TarvoContentEntity()
    {
        if (contentXML_ != nullptr)
            contentXML_->release();
    }

    xercesc::DOMDocument* contentXML_;
    bool modified_ = false;
    int references_ = 1;
};

inline void ReleaseContentRecord(TarvoContentEntity* entity)
{
    if (entity != nullptr)
        entity->Release();
}
