#include "soap/access/AnswerReferenceWork.h"

#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapAnswerRefusal.h"
#include "soap/bindings/SoapBindings.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

// Each copy is a value of its own to the plug-in, which builds what it makes of it (a record's
// text) beside it.
constexpr std::size_t kBuiltPerCopiedByte = 2;

// What the allocator takes beside each block.
constexpr std::size_t kBlockOverhead = 16;

std::size_t Sum(std::size_t a, std::size_t b)
{
    return a > kMost - b ? kMost : a + b;
}

std::size_t Product(std::size_t a, std::size_t b)
{
    return a != 0 && b > kMost / a ? kMost : a * b;
}

template <class Char>
std::size_t TextBytes(const std::basic_string<Char>& text)
{
    return text.empty() ? 0 : (text.size() + 1) * sizeof(Char) + kBlockOverhead;
}

// What one copy of the value at `value`, of the runtime's type `type`, allocates: its texts (the
// runtime copies a value by assignment into its place); nothing for a value without texts.
std::size_t CopyBytes(int type, const void* value)
{
    switch (type)
    {
    case SOAP_TYPE_std__wstring:
    case SOAP_TYPE_xsd__string:
        return TextBytes(*static_cast<const std::wstring*>(value));
    case SOAP_TYPE_std__string:
    case SOAP_TYPE_xsd__cstring:
    case SOAP_TYPE_xsd__dateTime:
    case SOAP_TYPE_xsd__date:
    case SOAP_TYPE_xsd__time:
        return TextBytes(*static_cast<const std::string*>(value));
    case SOAP_TYPE_xsd__string_:
        return TextBytes(static_cast<const xsd__string_*>(value)->__item);
    case SOAP_TYPE_xsd__cstring_:
        return TextBytes(static_cast<const xsd__cstring_*>(value)->__item);
    case SOAP_TYPE_xsd__dateTime_:
        return TextBytes(static_cast<const xsd__dateTime_*>(value)->__item);
    case SOAP_TYPE_xsd__date_:
        return TextBytes(static_cast<const xsd__date_*>(value)->__item);
    case SOAP_TYPE_xsd__time_:
        return TextBytes(static_cast<const xsd__time_*>(value)->__item);
    case SOAP_TYPE_norlas__attachedDataFile:
    {
        const auto* file = static_cast<const norlas__attachedDataFile*>(value);
        return TextBytes(file->mName) + TextBytes(file->mSrcFilePath) + TextBytes(file->mFileType);
    }
    default:
        return 0;
    }
}
} // namespace

AnswerReferenceWork AnswerReferenceWork::Of(const struct soap* context)
{
    AnswerReferenceWork work;
    // The table's ids and the places waiting in it (what each walk goes over); the ids whose values
    // are still to be copied; the places a copy goes to, as the walks look for them; the values
    // still to be copied, as the ranges the walks look in.
    std::size_t entries = 0;
    std::size_t places = 0;
    std::size_t copying = 0;
    std::vector<const char*> destinations;
    std::vector<std::pair<const char*, const char*>> values;
    for (const struct soap_ilist* bucket : context->iht)
        for (const struct soap_ilist* entry = bucket; entry != nullptr; entry = entry->next)
        {
            ++entries;
            bool copies = false;
            for (const void* place = entry->copy; place != nullptr; place = *static_cast<void* const*>(place))
            {
                ++places;
                copies = true;
                destinations.push_back(static_cast<const char*>(place));
            }
            for (const struct soap_flist* place = entry->flist; place != nullptr; place = place->next)
            {
                ++places;
                // A pointer to the value is put in before the walks.
                if (place->level > 0 && place->finsert != nullptr)
                    continue;
                copies = true;
                if (place->type == entry->type)
                    destinations.push_back(static_cast<const char*>(place->ptr));
                if (place->level == 0 && place->finsert != nullptr && entry->ptr != nullptr)
                    work.copiedBytes = Sum(work.copiedBytes, CopyBytes(entry->type, entry->ptr));
            }
            if (!copies)
                continue;
            ++copying;
            if (entry->ptr != nullptr)
            {
                const char* value = static_cast<const char*>(entry->ptr);
                values.emplace_back(value, value + entry->size);
            }
        }
    // A value with a place of another copy inside it waits a round: at most one round more for
    // each such value, and the round that finds nothing left to do.
    std::sort(destinations.begin(), destinations.end());
    std::size_t rounds = 2;
    for (const auto& [begin, end] : values)
    {
        const auto inside = std::lower_bound(destinations.begin(), destinations.end(), begin);
        if (inside != destinations.end() && *inside < end)
            ++rounds;
    }
    const std::size_t walk = Sum(entries, places);
    work.resolveSteps = Sum(walk, Product(Product(rounds, copying), walk));
    return work;
}

AnswerRefusal JudgeAnswerReferences(const struct soap* context, const SoapAnswerBounds& bounds,
                                    std::size_t heldGrowth)
{
    const AnswerReferenceWork work = AnswerReferenceWork::Of(context);
    if (work.resolveSteps > bounds.referenceSteps)
        return AnswerRefusal::References;
    if (Sum(heldGrowth, Product(work.copiedBytes, kBuiltPerCopiedByte)) > bounds.heldBytes)
        return AnswerRefusal::Held;
    return AnswerRefusal::None;
}
