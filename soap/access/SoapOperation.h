#pragma once
// The base of the server operation classes (soap/Commands). Each class fixes its operation code
// and parameter count and names its parameter and result positions as constants, so a call
// site reads
//     command.Set(SCCheckOut::ReadOnly, true);
//     command.Append(SCCheckOut::PageIds, pageId);
//     command.GetElement(SCCheckOut::Documents, k, infoDoc);
// An operation with nothing but its positions derives from SoapOperationOf<Self>, which makes
// its request from the class's kCode and kParamCount, and needs no source file.
// Getters tolerate a missing response, a missing position and an item of another kind (0,
// false, empty); setters replace what a position held and, like the item setters, trust the
// class to name positions below its count.

#include "soap/access/SoapCommand.h"
#include "soap/records/SOBase.h"
#include "soap/records/SoapData.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

// A position holding one record.
template <int P, class R>
struct RecordField : Field<ItemKind::List, P>
{
    using Record = R;
};
// A list of server objects, read through SOBase::Create.
template <int P>
using ObjectListField = ListField<P, SOBase>;

// A parameter position of an operation, and a position of its result.
template <class F>
struct Param : F
{
};
template <class F>
struct Result : F
{
};

class SoapOperation : public SoapCommand
{
public:
    // The parameter count of an operation whose request carries no parameter array.
    static constexpr int kNoArray = -1;

    // Parameters.
    template <int P>
    void Set(Param<IntField<P>>, int32_t value)
    {
        SetIntItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<BoolField<P>>, bool value)
    {
        SetBoolItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<TextField<P>>, const std::wstring& value)
    {
        SetTextItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<CStringField<P>>, const std::string& value)
    {
        SetCStringItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<DateField<P>>, const std::string& value)
    {
        SetDateItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<DoubleField<P>>, double value)
    {
        SetDoubleItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<FloatField<P>>, float value)
    {
        SetFloatItem(Params(), P, value);
    }
    template <int P>
    void Set(Param<Base64Field<P>>, std::span<const unsigned char> bytes)
    {
        SetBase64Item(Params(), P, bytes.data(), static_cast<int>(bytes.size()));
    }
    // A clone of the value item.
    template <int P>
    void Set(Param<ValueField<P>>, const xsd__anyType* value)
    {
        SetRawItem(Params(), P, value);
    }
    // The record's array with its empty positions filled, so every position reaches the server.
    template <int P, class R>
    void Set(Param<RecordField<P, R>>, R& record)
    {
        SetSubArray(Params(), P, record.GetFilledArray());
    }
    // The file travels as an attachment under the name (or the file-name part of the path).
    // Throws NorlaException when the file cannot be read.
    template <int P>
    void SetFile(Param<FileField<P>>, const std::wstring& path, const char* attachmentType,
                 const std::wstring& name = {})
    {
        SetFileItem(Params(), P, path, attachmentType, name);
    }
    // Anything but a list at the position is replaced by a new list first.
    template <int P>
    void Append(Param<IntListField<P>>, int32_t value)
    {
        AddIntToListItem(Params(), P, value);
    }
    // A copy of the record with its empty positions filled; a record without an array adds
    // nothing.
    template <int P, class E, class R>
    void Append(Param<ListField<P, E>>, R& record)
    {
        if (norlas__array* filled = record.GetFilledArray())
            AppendItem(GetOrCreateSubArray(Params(), P), filled);
    }

    // Parameters read back.
    template <int P>
    int32_t GetParam(Param<IntField<P>>) const
    {
        return GetIntItem(Params(), P);
    }
    template <int P, class E>
    int CountParam(Param<ListField<P, E>>) const
    {
        return ItemCount(GetSubArray(Params(), P));
    }
    template <int P>
    int CountParam(Param<IntListField<P>>) const
    {
        return ItemCount(GetSubArray(Params(), P));
    }
    template <int P, class E>
    bool GetParamElement(Param<ListField<P, E>>, int index, E& out) const
    {
        return CopyEntry(GetSubArray(GetSubArray(Params(), P), index), out);
    }

    // Results.
    template <int P>
    int32_t Get(Result<IntField<P>>) const
    {
        return GetIntItem(Data(), P);
    }
    template <int P>
    bool Get(Result<BoolField<P>>) const
    {
        return GetBoolItem(Data(), P);
    }
    template <int P>
    std::wstring Get(Result<TextField<P>>) const
    {
        return GetTextItem(Data(), P);
    }
    template <int P>
    std::string Get(Result<CStringField<P>>) const
    {
        return GetCStringItem(Data(), P);
    }
    // The attached file's name.
    template <int P>
    std::wstring Get(Result<FileField<P>>) const
    {
        return GetFileNameItem(Data(), P);
    }
    template <int P>
    std::span<const unsigned char> Get(Result<Base64Field<P>>) const
    {
        return GetBase64Item(Data(), P);
    }
    template <int P, class E>
    int Count(Result<ListField<P, E>>) const
    {
        return ItemCount(GetSubArray(Data(), P));
    }
    template <int P>
    int Count(Result<IntListField<P>>) const
    {
        return ItemCount(GetSubArray(Data(), P));
    }
    template <int P>
    int32_t GetAt(Result<IntListField<P>>, int index) const
    {
        return GetIntItem(GetSubArray(Data(), P), index);
    }
    // Entry k of the list assigned to `out` (which then shares or copies it, as records do);
    // false, and `out` untouched, when there is no such entry or it is not an array.
    template <int P, class E>
    bool GetElement(Result<ListField<P, E>>, int index, E& out) const
    {
        return CopyEntry(GetSubArray(GetSubArray(Data(), P), index), out);
    }
    // Entry k as a server object of its kind, owned by the caller; it must not outlive the
    // response. Null when the entry is missing or of an unknown kind.
    template <int P>
    std::unique_ptr<SOBase> GetObject(Result<ObjectListField<P>>, int index) const
    {
        return SOBase::Create(GetSubArray(GetSubArray(Data(), P), index));
    }
    // The list's entries go to the consumer as server objects of their kinds (with their indexes)
    // while the answer is read, and are gone from the response afterwards; an entry of an unknown
    // kind is skipped. GetObject still reads an entry that could not be streamed, which with
    // KeptEntries::ToTheConsumer goes to the consumer too once the answer is read.
    template <int P>
    void Stream(Result<ObjectListField<P>>, std::function<void(int, const SOBase&)> consumer,
                KeptEntries kept = KeptEntries::StayInTheirSlots)
    {
        StreamList(
            P,
            [consumer = std::move(consumer)](int index, norlas__array* entry)
            {
                if (const std::unique_ptr<SOBase> record = SOBase::Create(entry))
                    consumer(index, *record);
            },
            kept);
    }
    template <int P, class R>
    bool GetRecord(Result<RecordField<P, R>>, R& out) const
    {
        return CopyEntry(GetSubArray(Data(), P), out);
    }

protected:
    // Without a request: a new one with `paramCount` empty parameters, or none for kNoArray.
    // Over a given request its parameters and code stay as they are.
    SoapOperation(int32_t operationCode, int paramCount, norlas__CRequest* request);

    // Operations whose records stand directly in the response data.
    int DataCount() const { return ItemCount(Data()); }
    template <class R>
    bool GetDataElement(int index, R& out) const
    {
        return CopyEntry(GetSubArray(Data(), index), out);
    }

private:
    template <class R>
    static bool CopyEntry(norlas__array* entry, R& out)
    {
        if (entry == nullptr)
            return false;
        const R wrapped(entry);
        out = wrapped;
        return true;
    }
};

// The base of an operation class that adds nothing but its code, parameter count and positions:
//     class SCAssignTask : public SoapOperationOf<SCAssignTask>
//     {
//     public:
//         static constexpr int32_t kCode = 130;
//         static constexpr int kParamCount = 2;
//         using SoapOperationOf::SoapOperationOf;
//         ...
//     };
template <class Self>
class SoapOperationOf : public SoapOperation
{
public:
    explicit SoapOperationOf(norlas__CRequest* request = nullptr)
        : SoapOperation(Self::kCode, Self::kParamCount, request)
    {
    }
};
