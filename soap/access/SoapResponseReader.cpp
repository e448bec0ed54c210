#include "soap/access/SoapResponseReader.h"

#include "soap/access/AnswerSlotTable.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/access/SoapIndependentValues.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/bindings/SoapBindings.h"

#include <string>
#include <utility>

namespace
{
// Whether anything read into an entry may be named from elsewhere in the message (an id, a
// reference to be resolved at the end, an attachment): such an entry must live to the end.
struct EntryState
{
    bool plain = true;
};

// The element just peeked is an array this reader can read item by item: not nil, no id, no
// reference, and of the array's type (which a generic item must name).
bool IsPlainArray(struct soap* soap, bool typeRequired)
{
    if (soap->null || *soap->id != '\0' || *soap->href != '\0')
        return false;
    if (*soap->type == '\0')
        return !typeRequired;
    return soap_match_tag(soap, soap->type, "norlas:array") == SOAP_OK;
}

bool ReadStreamedList(struct soap* soap, xsd__anyType** slot, const SoapStreamedList& stream);

// The items of the array whose start tag was just read, each read by `readOne(slot, index)` with
// its element peeked, then the array's end tag. The slots are collected as the generated reader
// collects them, so that references into them are kept up to date, and saved in time
// proportional to them (AnswerSlotTable). False with soap->error when it does not read.
template <class ReadOne>
bool ReadItemsOf(struct soap* soap, const char* tag, norlas__array* array, ReadOne readOne)
{
    if (!soap->body)
        return true;
    NoteListSavedWithoutWalks(soap);
    AnswerSlotTable slots(soap);
    xsd__anyType** slot = nullptr;
    int count = 0;
    for (;;)
    {
        soap->error = SOAP_TAG_MISMATCH;
        if (!soap_element_begin_in(soap, "item", 1, nullptr))
        {
            if (slot == nullptr && (slot = slots.Push()) == nullptr)
                return false;
            // A reference may leave the slot waiting for its value in the runtime's chain.
            const std::string href = soap->href;
            if (readOne(slot, count))
            {
                if (!href.empty())
                    slots.NoteReference(slot, href.c_str());
                ++count;
                slot = nullptr;
                continue;
            }
        }
        if (soap->error == SOAP_TAG_MISMATCH)
            soap->error = soap_ignore_element(soap);
        if (soap->error == SOAP_NO_TAG)
            break;
        if (soap->error)
            return false;
    }
    if (slot != nullptr)
        slots.Pop();
    array->item = slots.Save();
    if (count > 0 && array->item == nullptr)
        return false;
    array->__sizeitem = count;
    return soap_element_end_in(soap, tag) == SOAP_OK;
}

// The element `tag` as an array whose items `readOne(slot, index)` reads, each item's element
// peeked. Null with soap->error when it does not read.
template <class ReadOne>
norlas__array* ReadItems(struct soap* soap, const char* tag, ReadOne readOne)
{
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    norlas__array* array = soap_new_norlas__array(soap, -1);
    if (array == nullptr)
        return nullptr;
    return ReadItemsOf(soap, tag, array, readOne) ? array : nullptr;
}

// The element just peeked is an array that names itself (an id) and that this reader can read,
// as the runtime would read it: of the array's type, not nil, no reference, and an id no reference
// has taken for another type.
bool IsNamedArray(struct soap* soap)
{
    // An element named by the array's type needs no xsi:type (as .NET writes multi-references).
    const bool typed = *soap->type != '\0' ? soap_match_tag(soap, soap->type, "norlas:array") == SOAP_OK
                                           : soap_match_tag(soap, soap->tag, "norlas:array") == SOAP_OK;
    if (soap->null || *soap->id == '\0' || *soap->href != '\0' || !typed)
        return false;
    const int expected = soap_lookup_type(soap, soap->id);
    return expected == 0 || expected == SOAP_TYPE_xsd__anyType || expected == SOAP_TYPE_norlas__array;
}

bool ReadItem(struct soap* soap, xsd__anyType** slot, EntryState* state);

// The element `tag` (any, when null) as an array that names itself, peeked (IsNamedArray): the
// array is entered under its id as the generated reader enters it, so that every reference to it,
// before and after, reaches it. Null with soap->error when it does not read.
norlas__array* ReadNamedArray(struct soap* soap, const char* tag)
{
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    auto* array = static_cast<norlas__array*>(soap_id_enter(soap, soap->id, nullptr, SOAP_TYPE_norlas__array,
                                                            sizeof(norlas__array), soap->type,
                                                            soap->arrayType, soap_instantiate, soap_fbase));
    if (array == nullptr)
        return nullptr;
    if (soap->alloced != SOAP_TYPE_norlas__array)
    {
        soap->error = SOAP_TYPE;
        return nullptr;
    }
    array->soap_default(soap);
    const bool read = ReadItemsOf(soap, tag, array,
                                  [soap](xsd__anyType** slot, int) { return ReadItem(soap, slot, nullptr); });
    return read ? array : nullptr;
}

// One <item> into the slot, its element peeked; false with soap->error when it does not read.
// Arrays are read here, other items by the generated readers.
bool ReadItem(struct soap* soap, xsd__anyType** slot, EntryState* state)
{
    // Until the message is read, the slot of a reference may hold the runtime's chain of the
    // places that await the same value (the value is entered inside a block that still moves), not
    // an item: only the end of the message resolves it.
    const bool reference = *soap->href != '\0';
    if (state != nullptr && (*soap->id != '\0' || reference))
        state->plain = false;
    const bool array = IsPlainArray(soap, true);
    const bool named = !array && IsNamedArray(soap);
    soap_revert(soap);
    if (array)
    {
        *slot = ReadItems(soap, "item",
                          [soap, state](xsd__anyType** inner, int) { return ReadItem(soap, inner, state); });
        return *slot != nullptr;
    }
    if (named)
    {
        *slot = ReadNamedArray(soap, "item");
        return *slot != nullptr;
    }
    if (soap_in_PointerToxsd__anyType(soap, "item", slot, "xsd:anyType") == nullptr)
        return false;
    if (state != nullptr && !reference && *slot != nullptr &&
        (*slot)->soap_type() == SOAP_TYPE_norlas__attachedDataFile)
        state->plain = false;
    return true;
}

// The list's entries, each handed to the stream once it is whole and then freed, leaving its
// slot empty; an entry that is not plain stays.
bool ReadStreamedList(struct soap* soap, xsd__anyType** slot, const SoapStreamedList& stream)
{
    if (!IsPlainArray(soap, true))
        return ReadItem(soap, slot, nullptr);
    soap_revert(soap);
    *slot = ReadItems(soap, "item",
                      [soap, &stream](xsd__anyType** entry, int index)
                      {
                          EntryState state;
                          if (!ReadItem(soap, entry, &state))
                              return false;
                          if (state.plain && *entry != nullptr &&
                              (*entry)->soap_type() == SOAP_TYPE_norlas__array)
                          {
                              stream.Consume(index, static_cast<norlas__array*>(*entry));
                              FreeItemTree(*entry);
                              *entry = nullptr;
                          }
                          return true;
                      });
    return *slot != nullptr;
}

// The data array `tag`, its streamed list read entry by entry when the array is plain.
bool ReadDataArray(struct soap* soap, const char* tag, norlas__array** out, const SoapStreamedList& list)
{
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return false;
    const bool plain = IsPlainArray(soap, false);
    soap_revert(soap);
    if (!plain)
        return soap_in_PointerTonorlas__array(soap, tag, out, "norlas:array") != nullptr;
    *out = ReadItems(soap, tag,
                     [soap, &list](xsd__anyType** slot, int index) {
                         return index == list.GetPosition() ? ReadStreamedList(soap, slot, list)
                                                            : ReadItem(soap, slot, nullptr);
                     });
    return *out != nullptr;
}

// The array member `tag`, read here when it is plain or names itself, by the generated reader
// otherwise.
bool ReadArrayMember(struct soap* soap, const char* tag, norlas__array** out)
{
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return false;
    const bool plain = IsPlainArray(soap, false);
    const bool named = !plain && IsNamedArray(soap);
    soap_revert(soap);
    if (plain)
        *out =
            ReadItems(soap, tag, [soap](xsd__anyType** slot, int) { return ReadItem(soap, slot, nullptr); });
    else if (named)
        *out = ReadNamedArray(soap, tag);
    else
        return soap_in_PointerTonorlas__array(soap, tag, out, "norlas:array") != nullptr;
    return *out != nullptr;
}

// One member of the response's data, when the peeked element is one; false with soap->error
// otherwise (SOAP_TAG_MISMATCH when it is none of them).
bool ReadMember(struct soap* soap, norlas__CResponseData& data, const SoapStreamedList& list)
{
    using R = norlas__CResponseData;
    static constexpr std::pair<const char*, int R::*> kInts[] = {{"mCommandType", &R::mCommandType},
                                                                 {"mCommandId", &R::mCommandId},
                                                                 {"mRunStatus", &R::mRunStatus},
                                                                 {"mTransactionId", &R::mTransactionId}};
    static constexpr std::pair<const char*, norlas__array * R::*> kArrays[] = {
        {"mUpdateGroup", &R::mUpdateGroup},
        {"mError", &R::mError},
        {"mWarnings", &R::mWarnings},
        {"mInfo", &R::mInfo},
        {"mStatus", &R::mStatus}};
    for (const auto& [name, member] : kInts)
        if (soap_in_xsd__int(soap, name, &(data.*member), "xsd:int") != nullptr)
            return true;
        else if (soap->error != SOAP_TAG_MISMATCH)
            return false;
    if (ReadDataArray(soap, "mData", &data.mData, list))
        return true;
    if (soap->error != SOAP_TAG_MISMATCH)
        return false;
    for (const auto& [name, member] : kArrays)
        if (ReadArrayMember(soap, name, &(data.*member)))
            return true;
        else if (soap->error != SOAP_TAG_MISMATCH)
            return false;
    return soap_in_bool(soap, "mHasQueuedCommands", &data.mHasQueuedCommands, "xsd:boolean") != nullptr;
}

// The element `tag` as the response's data (null when nil); false with soap->error.
bool ReadData(struct soap* soap, const char* tag, const SoapStreamedList* list, norlas__CResponseData*& data)
{
    data = nullptr;
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return false;
    const bool plain = list != nullptr && !soap->null && *soap->id == '\0' && *soap->href == '\0';
    soap_revert(soap);
    if (!plain)
        return soap_in_PointerTonorlas__CResponseData(soap, tag, &data, "norlas:CResponseData") != nullptr;
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return false;
    data = soap_new_norlas__CResponseData(soap, -1);
    if (data == nullptr)
        return false;
    if (!soap->body)
        return true;
    for (;;)
    {
        soap->error = SOAP_TAG_MISMATCH;
        if (ReadMember(soap, *data, *list))
            continue;
        if (soap->error == SOAP_TAG_MISMATCH)
            soap->error = soap_ignore_element(soap);
        if (soap->error == SOAP_NO_TAG)
            break;
        if (soap->error)
            return false;
    }
    return soap_element_end_in(soap, tag) == SOAP_OK;
}

// The ExecCommand reply element, whatever its name, and its data; false with soap->error. A reply
// that may be named from elsewhere is read whole, its data then known only once the message's
// references are resolved (`reply`).
bool ReadReply(struct soap* soap, const SoapStreamedList* list, norlas__CResponseData*& data,
               nskivra__ExecCommandResponse*& reply)
{
    if (soap_element_begin_in(soap, "", 0, nullptr))
        return false;
    if (*soap->href != '\0' || *soap->id != '\0')
    {
        soap_revert(soap);
        reply = soap_in_nskivra__ExecCommandResponse(soap, "", nullptr, nullptr);
        return reply != nullptr;
    }
    if (!soap->body)
        return true;
    bool dataRead = false;
    for (;;)
    {
        soap->error = SOAP_TAG_MISMATCH;
        if (!dataRead && ReadData(soap, "data", list, data))
        {
            dataRead = true;
            continue;
        }
        if (soap->error == SOAP_TAG_MISMATCH)
            soap->error = soap_ignore_element(soap);
        if (soap->error == SOAP_NO_TAG)
            break;
        if (soap->error)
            return false;
    }
    return soap_element_end_in(soap, "") == SOAP_OK;
}
// The value just peeked after the reply, when it is an array that names itself: read by this
// reader, which saves its list without the runtime's walk of every id. False when it is another
// value; true once read, with soap->error when it did not read.
bool ReadArrayNamingItself(struct soap* soap)
{
    if (!IsNamedArray(soap))
        return false;
    ReadNamedArray(soap, nullptr);
    return true;
}
} // namespace

norlas__CResponseData* ReadResponseData(struct soap* soap, const char* tag, const SoapStreamedList* list)
{
    norlas__CResponseData* data = nullptr;
    return ReadData(soap, tag, list, data) ? data : nullptr;
}

int ReceiveExecCommandReply(struct soap* soap, const SoapStreamedList* list, norlas__CResponseData*& data)
{
    data = nullptr;
    if (soap_begin_recv(soap) || soap_envelope_begin_in(soap) || soap_recv_header(soap) ||
        soap_body_begin_in(soap))
        return soap_closesock(soap);
    if (soap_recv_fault(soap, 1))
        return soap->error;
    norlas__CResponseData* read = nullptr;
    nskivra__ExecCommandResponse* reply = nullptr;
    std::string setAside;
    // A block kept open while the body is read: the runtime walks every id held at the end of
    // each outermost block (a string read outside any list, a value after the reply).
    AnswerBlockHold hold(soap);
    if (!ReadReply(soap, list, read, reply) || ReadIndependentValues(soap, setAside, ReadArrayNamingItself) ||
        soap->error)
        return soap_recv_fault(soap, 0);
    hold.Release();
    if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || soap_end_recv(soap))
        return soap_closesock(soap);
    if (const int closed = soap_closesock(soap); closed != SOAP_OK || setAside.empty())
    {
        data = reply != nullptr ? reply->data : read;
        return closed;
    }
    return RefuseReadAnswer(soap, AnswerRefusal::Unresolved, setAside);
}
