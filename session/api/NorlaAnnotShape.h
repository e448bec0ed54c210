#pragma once
// An annotation shape on a spread: its author, the spread whose list holds it and the list it is
// in. Its record is its kind, then author and spread, then the shape's own data; shapes of a kind
// are made again from a record through the factory registered for the kind.

#include "host/kernel/HostTypes.h"
#include "common/NorlaSerializable.h"
#include "common/NorlaSerializer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class NorlaAnnotShapeList;

class NorlaAnnotShape : public NorlaSerializable
{
public:
    using Factory = std::function<std::unique_ptr<NorlaAnnotShape>()>;

    virtual int32_t GetKind() const = 0;

    // The server user who wrote it; 0 = none.
    int32_t GetAuthorId() const { return authorId_; }
    void SetAuthorId(int32_t id) { authorId_ = id; }
    host::UID GetSpreadUID() const { return spreadUID_; }
    void SetSpreadUID(host::UID uid) { spreadUID_ = uid; }
    NorlaAnnotShapeList* GetList() const { return list_; }
    void SetList(NorlaAnnotShapeList* list) { list_ = list; }

    bool Write(NorlaSerializer& s) const override
    {
        return s.WriteInt32(GetKind()) && s.WriteInt32(authorId_) && s.WriteUInt32(spreadUID_) &&
               WriteShape(s);
    }
    // The kind has been read already (ReadNew).
    bool Read(NorlaSerializer& s) override
    {
        return s.ReadInt32(authorId_) && s.ReadUInt32(spreadUID_) && ReadShape(s);
    }

    // A new shape of the kind the record names, read from it; null when the kind cannot be read
    // or no factory makes it.
    static std::unique_ptr<NorlaAnnotShape> ReadNew(NorlaSerializer& s)
    {
        int32_t kind = 0;
        if (!s.ReadInt32(kind))
            return nullptr;
        const auto factory = Factories().find(kind);
        if (factory == Factories().end())
            return nullptr;
        std::unique_ptr<NorlaAnnotShape> shape = factory->second();
        if (shape == nullptr || !shape->Read(s))
            return nullptr;
        return shape;
    }
    static void RegisterKind(int32_t kind, Factory factory) { Factories()[kind] = std::move(factory); }
    static void UnregisterKind(int32_t kind) { Factories().erase(kind); }

protected:
    virtual bool WriteShape(NorlaSerializer& s) const = 0;
    virtual bool ReadShape(NorlaSerializer& s) = 0;

private:
    static std::map<int32_t, Factory>& Factories()
    {
        static std::map<int32_t, Factory> factories;
        return factories;
    }

    int32_t authorId_ = 0;
    host::UID spreadUID_ = host::kInvalidUID;
    NorlaAnnotShapeList* list_ = nullptr;
};
