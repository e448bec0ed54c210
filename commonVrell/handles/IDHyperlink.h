#pragma once
// The hyperlinks of a document and their destinations as shared wrappers, listed by kind
// (0 text anchor, 1 page, 2 URL) or by the story that holds them. A hyperlink makes its
// source and destination wrappers on first use.

#include "commonVrell/handles/IDHyperlinkDestination.h"
#include "commonVrell/handles/IDHyperlinkSource.h"

#include <map>
#include <memory>
#include <span>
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
    // The story of the source; none for an item source.
    host::UID GetSourceStory();
    std::wstring GetDestinationName();
    std::wstring GetDestinationURL();
    bool IsURL();
    bool IsShared() const;
    // The server document the hyperlink comes from: for a shared hyperlink the number its name
    // carries between "-ID" and "-V" (0 when there is none), otherwise the id of the document
    // that holds it.
    int32_t GetDocumentId(int32_t holderDocId) const;
    static int32_t DocumentIdFromSharedName(const std::wstring& name);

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

// The hyperlinks whose source lies in the story, in the order of the document's hyperlinks.
std::shared_ptr<ArrayPtrIDHyperlink> HyperlinksOfStory(host::Database* database, host::UID story);
// The text anchors of the story, each with the named entry that points at it when there is one.
std::shared_ptr<ArrayPtrIDHyperlinkDestination> AnchorsOfStory(host::Database* database, host::UID story);
// The first text anchor of the list at exactly that index of the story; none otherwise.
std::shared_ptr<IDHyperlinkDestination> FindAnchorAt(const ArrayPtrIDHyperlinkDestination& list,
                                                     host::UID story, int index);

// Where a hyperlink's source starts or ends at a text index.
struct IDHyperlinkEvent
{
    std::shared_ptr<IDHyperlink> hyperlink;
    bool start = false;
    // The hyperlink's place in the list the index was made from, for data kept per hyperlink.
    std::size_t ordinal = 0;
};

// The hyperlink events of a story by text index, found once for writers that visit every
// index. At an index the ends come first, then the starts, each in list order, so that
// adjacent hyperlinks keep both their end and their start; a hyperlink with an empty source
// starts, then ends.
class HyperlinkEventIndex
{
public:
    HyperlinkEventIndex(const ArrayPtrIDHyperlink& list, host::UID story);
    // Empty when nothing starts or ends there. Indexes asked in rising order cost a step each.
    std::span<const IDHyperlinkEvent> At(int index) const;

private:
    // In writing order, and beside each event its text index (rising); the cursor stands at the
    // first event not below the last index asked.
    std::vector<IDHyperlinkEvent> events_;
    std::vector<int> indexes_;
    mutable std::size_t cursor_ = 0;
};
