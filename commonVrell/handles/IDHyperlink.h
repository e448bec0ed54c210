#pragma once
// The hyperlinks of a document and their destinations as shared wrappers, listed by kind
// (0 text anchor, 1 page, 2 URL). A hyperlink makes its source and destination wrappers on
// first use.

#include "commonVrell/handles/IDHyperlinkDestination.h"
#include "commonVrell/handles/IDHyperlinkSource.h"

#include <memory>
#include <string>
#include <vector>

// The document's hyperlink list, held while the arrays are built.
class DocumentHyperlinkList
{
public:
    DocumentHyperlinkList(host::Database* database, host::UID root);
    bool IsValid() const { return database_ != nullptr; }
    host::Database* GetDatabase() const { return database_; }
    std::vector<host::UID> GetHyperlinks() const;
    std::vector<host::UID> GetDestinations() const;
    void Release() { database_ = nullptr; }

private:
    host::Database* database_;
};

class IDHyperlink
{
public:
    IDHyperlink(host::Database* database, host::UID uid);

    host::UID GetUID() const { return uid_; }
    std::wstring GetName() const;
    int GetKind() const;
    const std::shared_ptr<IDHyperlinkSource>& GetSource();
    const std::shared_ptr<IDHyperlinkDestination>& GetDestination();
    host::UID GetDestinationUID() const;

private:
    host::Database* database_;
    host::UID uid_;
    std::shared_ptr<IDHyperlinkSource> source_;
    std::shared_ptr<IDHyperlinkDestination> destination_;
};

class ArrayPtrIDHyperlink : public std::vector<std::shared_ptr<IDHyperlink>>
{
public:
    ArrayPtrIDHyperlink() = default;
    ArrayPtrIDHyperlink(const DocumentHyperlinkList& list, int kind);
};

class ArrayPtrIDHyperlinkDestination : public std::vector<std::shared_ptr<IDHyperlinkDestination>>
{
public:
    ArrayPtrIDHyperlinkDestination() = default;
    ArrayPtrIDHyperlinkDestination(const DocumentHyperlinkList& list, int kind);

    // The first text anchor with that key (0 matches one without a key) at that position (0
    // matches one without a target); empty when none.
    std::shared_ptr<IDHyperlinkDestination> Find(int key, int position) const;
};
