#pragma once
// What every item class shares: its fixed kind, the refresh guarded by that kind, its type key,
// the parent item some classes hold and the record values kept for the displays without a name
// of their own.

#include "ui/items/TarvoItem.h"

#include "soap/records/SOBase.h"
#include "soap/records/TarvoObjectKind.h"

#include <set>
#include <utility>
#include <vector>

template <int32_t Kind>
class TarvoItemOf : public TarvoItem
{
public:
    static constexpr int32_t kKind = Kind;

    void Update(const SOBase& record) override
    {
        if (record.Get(SOBase::Kind) == Kind)
            Fill(record);
    }
    std::string GetTypeKey() const override { return GetObjectKindName(Kind); }

protected:
    TarvoItemOf() : TarvoItem(Kind) {}
    // Reads the class's fields from a record of its kind (construction and refresh).
    virtual void Fill(const SOBase& record) = 0;
};

// The item of the object that contains another, held with one reference.
class TarvoParentItem
{
public:
    TarvoParentItem() = default;
    TarvoParentItem(const TarvoParentItem&) = delete;
    TarvoParentItem& operator=(const TarvoParentItem&) = delete;
    ~TarvoParentItem() { Reset(); }

    // Releases the old parent, then takes the one the nested record names (none when absent or
    // of a kind without items). The nested record is partial, so a cached parent is kept as it is.
    void Replace(norlas__array* nested);
    // With one reference for the caller, or null.
    TarvoItem* Get() const;
    // Borrowed, for reading.
    const TarvoItem* Peek() const { return item_; }

private:
    void Reset();

    TarvoItem* item_ = nullptr;
};

// Record values the displays show that have no name of their own, by record position. A class
// keeps the same positions at every refresh, so a refresh overwrites its values in place.
class TarvoKeptValues
{
public:
    void KeepInt(const SOBase& record, std::initializer_list<int> positions);
    void KeepText(const SOBase& record, std::initializer_list<int> positions);
    void KeepFlag(const SOBase& record, std::initializer_list<int> positions);
    void KeepDateTime(const SOBase& record, std::initializer_list<int> positions);

    int32_t GetInt(int position) const;
    std::wstring GetText(int position) const;
    bool GetFlag(int position) const;
    std::string GetDateTime(int position) const;

private:
    // By position, in the order kept: a class keeps a handful, and ten thousand items each with
    // a map node per value weighed more than the values.
    template <class T>
    using Values = std::vector<std::pair<int, T>>;

    Values<int32_t> ints_;
    Values<std::wstring> texts_;
    Values<bool> flags_;
    Values<std::string> dates_;
};

// Item 0 of each record of a list: object-function ids, ascending, without repeats.
std::set<int32_t> ReadObjectFunctionIds(const norlas__array* list);
// One entry per page-stage record, in record order.
std::vector<TarvoItem::PageStageInfo> ReadPageStages(const norlas__array* list);
