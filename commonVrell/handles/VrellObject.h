#pragma once
// The common part of the host-level handles on documents, pages and page items: the host's
// reference (database and UID) and nothing else of the host. A handle owns nothing: it is
// valid while the host keeps the document open.

#include "host/kernel/HostTypes.h"
#include "host/model/Document.h"

// Points and rectangles in host points.
struct PMPoint
{
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PMPoint&, const PMPoint&) = default;
};

struct PMRect
{
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    friend bool operator==(const PMRect&, const PMRect&) = default;
};

class VrellObject
{
public:
    // The host's null reference.
    static inline const host::UIDRef gNull{};

    VrellObject() = default;
    VrellObject(host::Database* database, host::UID uid) : database_(database), uid_(uid) {}
    explicit VrellObject(const host::UIDRef& ref) : database_(ref.database), uid_(ref.uid) {}
    VrellObject(const VrellObject&) = default;
    // Copies the reference only; whatever else a handle holds keeps its value.
    VrellObject& operator=(const VrellObject& other)
    {
        database_ = other.database_;
        uid_ = other.uid_;
        return *this;
    }

    host::UIDRef GetUIDRef() const { return {database_, uid_}; }
    bool IsValid() const { return uid_ != gNull.uid || database_ != gNull.database; }
    // The owning document: the database and its root.
    host::UIDRef GetDocumentRef() const;

    host::Database* GetDatabase() const { return database_; }
    host::UID GetUID() const { return uid_; }

protected:
    // Null when the database is not a document.
    host::Document* HostDocument() const { return dynamic_cast<host::Document*>(database_); }
    // A null handle or one whose UID is not in the document gives null.
    host::Document* LiveDocument() const;

    host::Database* database_ = nullptr;
    host::UID uid_ = host::kInvalidUID;
};
