#pragma once
// One server object as the user interface shares it: at most one live item per object, reference
// counted and findable in the item cache while anyone holds it. A refresh made through one view is
// seen by every other.

#include "ui/items/TarvoItemKey.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SOAuxData;
class SOBase;
class norlas__array;
class xsd__anyType;

class TarvoItem
{
public:
    // One publication channel of the object.
    class Channel
    {
    public:
        Channel() = default;
        Channel(int32_t id, std::wstring name, bool assigned, int32_t value3, int32_t value4)
            : id_(id), name_(std::move(name)), assigned_(assigned), value3_(value3), value4_(value4)
        {
        }
        virtual ~Channel() = default;

        int32_t GetId() const { return id_; }
        const std::wstring& GetName() const { return name_; }
        bool IsAssigned() const { return assigned_; }
        int32_t GetValue3() const { return value3_; }
        int32_t GetValue4() const { return value4_; }

    private:
        int32_t id_ = 0;
        std::wstring name_;
        bool assigned_ = false;
        int32_t value3_ = 0;
        int32_t value4_ = 0;
    };

    // How many pages are in one page stage.
    class PageStageInfo
    {
    public:
        PageStageInfo(int32_t stageId, int32_t pageCount) : stageId_(stageId), pageCount_(pageCount) {}
        virtual ~PageStageInfo() = default;

        int32_t GetStageId() const { return stageId_; }
        int32_t GetPageCount() const { return pageCount_; }

    private:
        int32_t stageId_ = 0;
        int32_t pageCount_ = 0;
    };

    // One auxiliary datum of the object, with the values its property row shows. Items keep these
    // rather than a copy of the records, which held each value as an object of its own.
    class ExtraProperty
    {
    public:
        explicit ExtraProperty(const SOAuxData& record);

        int32_t GetId() const { return id_; }
        int32_t GetType() const { return type_; }
        const std::wstring& GetLabel() const { return label_; }
        bool GetFlag3() const { return flag3_; }
        // Only data with this flag become object properties.
        bool IsProperty() const { return property_; }
        bool GetFlag5() const { return flag5_; }
        int32_t GetInt8() const { return int8_; }
        // A text, int or double item; null when the record has none.
        const xsd__anyType* GetValue() const { return value_.get(); }

    private:
        int32_t id_ = 0;
        int32_t type_ = 0;
        int32_t int8_ = 0;
        bool flag3_ = false;
        bool property_ = false;
        bool flag5_ = false;
        std::wstring label_;
        // The deleter comes with the copy, so the reference counting needs nothing of the records.
        std::unique_ptr<xsd__anyType, void (*)(xsd__anyType*)> value_{nullptr, nullptr};
    };

    using ChannelMap = std::map<int32_t, Channel>;

    TarvoItem(const TarvoItem&) = delete;
    TarvoItem& operator=(const TarvoItem&) = delete;
    virtual ~TarvoItem() = default;

    // Each class reads these from its record; empty for a kind that has none.
    virtual std::wstring GetName() const { return {}; }
    virtual std::wstring GetObservations() const { return {}; }
    virtual std::wstring GetTypeName() const { return {}; }
    virtual int32_t GetId() const { return id_; }
    virtual int32_t GetType() const { return kind_; }
    // The containing object's item with one reference for the caller, or null.
    virtual TarvoItem* GetParent() const { return nullptr; }
    virtual void Retain();
    // The last release takes the item out of the cache and destroys it, on whichever thread.
    virtual void Release();
    // Refreshes the fields from a newer record of the same kind; other kinds are ignored.
    virtual void Update(const SOBase& record) {}
    virtual int32_t GetSubType() const { return 0; }
    // The object-kind name of the item's kind (the prefix of its property keys).
    virtual std::string GetTypeKey() const = 0;

    // The record's object's item with one reference for the caller, or null for a kind without
    // items. A cached item is refreshed from the record unless `keep` (the record is partial).
    static TarvoItem* Create(const SOBase& record, bool keep);
    static void RetainItems(const std::vector<TarvoItem*>& items);
    static void ReleaseItems(const std::vector<TarvoItem*>& items);
    // The type name a kind's items show; empty for a kind without items.
    static std::wstring GetTypeNameForType(int32_t kind);

    TarvoItemKey GetKey() const { return MakeItemKey(id_, kind_); }

    // The records of the array (other entries skipped), kept beyond the answer they came from;
    // null clears them.
    void SetExtraProperties(const norlas__array* array);
    const std::vector<ExtraProperty>& GetExtraProperties() const { return extraProperties_; }
    // Rebuilt from channel records; the first record of an id wins.
    void SetChannels(const norlas__array* array);
    const ChannelMap& GetChannels() const { return channels_; }

    // Marks that a thread works on the item's thumbnail; false when another already does.
    bool TryLockBusy();
    void UnlockBusy();

protected:
    explicit TarvoItem(int32_t kind) : kind_(kind) {}

    // Kept apart from the record: the key is read from any thread that holds the item.
    int32_t id_ = 0;

private:
    friend class TarvoCacheItems;
    // Adds a reference unless the count already reached zero (the item is being destroyed).
    bool TryRetain();

    const int32_t kind_;
    std::vector<ExtraProperty> extraProperties_;
    ChannelMap channels_;
    std::atomic<int> references_{1};
    std::mutex busyLock_;
    bool busy_ = false;
};
