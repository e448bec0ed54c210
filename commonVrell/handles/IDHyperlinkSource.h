#pragma once
// A hyperlink source of a document: a text range or a page item, resolved once at construction.

#include "host/kernel/HostTypes.h"

class IDHyperlinkSource
{
public:
    IDHyperlinkSource(host::Database* database, host::UID uid);
    ~IDHyperlinkSource() = default;
    IDHyperlinkSource(const IDHyperlinkSource&) = delete;
    IDHyperlinkSource& operator=(const IDHyperlinkSource&) = delete;

    // The text range; 0 for a source that is not one.
    int GetRangeStart() const { return rangeStart_; }
    int GetRangeEnd() const { return rangeEnd_; }
    // The page item of an item source; none for a text source.
    host::UID GetItem() const { return item_; }
    // The story of a text source; none for an item source.
    host::UID GetStory() const { return story_; }

private:
    host::UID uid_;
    host::Database* database_;
    host::UID source_ = host::kInvalidUID;
    host::UID item_ = host::kInvalidUID;
    host::UID story_ = host::kInvalidUID;
    int rangeStart_ = 0;
    int rangeEnd_ = 0;
};
