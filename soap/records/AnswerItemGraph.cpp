#include "soap/records/AnswerItemGraph.h"

#include "soap/bindings/SoapFileRef.h"
#include "soap/bindings/SoapItemTypes.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// What the allocator takes beside each block.
constexpr std::size_t kBlockOverhead = 16;

std::size_t SaturatingSum(std::size_t a, std::size_t b)
{
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}

// The bytes an answer sent inline in the file item, which a copy of the item copies; a file the
// plug-in attached itself is copied as a reference to it.
std::size_t InlineFileBytes(const norlas__attachedDataFile& file)
{
    if (file.file == nullptr || file.file->__ptr == nullptr || FindSoapFileRef(file.file->__ptr) != nullptr)
        return 0;
    return sizeof *file.file + kBlockOverhead + static_cast<std::size_t>(std::max(file.file->__size, 0));
}

// What one item takes of its own, its list's slots but not the items in them.
std::size_t OwnBytes(const xsd__anyType* item)
{
    if (const auto* text = SoapItemAs<xsd__string_>(item))
        return sizeof *text + kBlockOverhead + text->__item.size() * sizeof(wchar_t);
    if (const auto* text = SoapItemAs<xsd__cstring_>(item))
        return sizeof *text + kBlockOverhead + text->__item.size();
    if (const auto* text = SoapItemAs<xsd__dateTime_>(item))
        return sizeof *text + kBlockOverhead + text->__item.size();
    if (const auto* text = SoapItemAs<xsd__date_>(item))
        return sizeof *text + kBlockOverhead + text->__item.size();
    if (const auto* text = SoapItemAs<xsd__time_>(item))
        return sizeof *text + kBlockOverhead + text->__item.size();
    if (const auto* bytes = SoapItemAs<xsd__base64Binary_>(item))
        return sizeof *bytes + kBlockOverhead + static_cast<std::size_t>(std::max(bytes->__item.__size, 0));
    if (const auto* file = SoapItemAs<norlas__attachedDataFile>(item))
        return sizeof *file + kBlockOverhead +
               (file->mName.size() + file->mSrcFilePath.size()) * sizeof(wchar_t) + file->mFileType.size() +
               InlineFileBytes(*file);
    if (const auto* list = SoapItemAs<norlas__array>(item))
        return sizeof *list + kBlockOverhead +
               static_cast<std::size_t>(std::max(list->__sizeitem, 0)) * sizeof(xsd__anyType*);
    return sizeof(xsd__anyType) + kBlockOverhead;
}

const norlas__array* ListOf(const xsd__anyType* item)
{
    const auto* list = SoapItemAs<norlas__array>(item);
    return list != nullptr && list->item != nullptr && list->__sizeitem > 0 ? list : nullptr;
}

class Walk
{
public:
    Walk(std::size_t depth, const std::unordered_set<const void*>& named) : depth_(depth), named_(named) {}

    // Adds the graph below `root` (a list or null) to the result.
    void From(const norlas__array* root)
    {
        if (root == nullptr || Ended())
            return;
        result_.reachedBytes = SaturatingSum(result_.reachedBytes, Enter(root));
        while (!path_.empty() && !Ended())
        {
            Step& step = path_.back();
            const norlas__array* list = ListOf(step.item);
            if (list == nullptr || step.next >= list->__sizeitem)
            {
                Leave();
                continue;
            }
            const xsd__anyType* child = list->item[step.next++];
            if (child == nullptr)
                continue;
            // Entering a list walks it: the step may move as the path grows.
            const std::size_t parent = path_.size() - 1;
            const std::size_t cost = Enter(child);
            path_[parent].reached = SaturatingSum(path_[parent].reached, cost);
        }
    }

    const AnswerItemGraph& Result() const { return result_; }

private:
    struct Seen
    {
        bool open = true;        // on the path being walked
        std::size_t reached = 0; // its bytes as every path below it reaches them, once closed
    };
    struct Step
    {
        const xsd__anyType* item;
        int next = 0;
        std::size_t reached = 0;
    };

    bool Ended() const { return result_.holdsItself || result_.tooDeep; }

    // What reaching the item costs: its bytes through every path below it, known once a named
    // item was walked; an item first met is walked (0 is returned now for a list, its cost is
    // added as it closes). An item the message does not name has only the one path to it.
    std::size_t Enter(const xsd__anyType* item)
    {
        const bool named = named_.count(item) != 0;
        if (named)
        {
            const auto [seen, first] = seen_.try_emplace(item);
            if (!first)
            {
                if (seen->second.open)
                    result_.holdsItself = true;
                return seen->second.reached;
            }
        }
        const std::size_t own = OwnBytes(item);
        result_.itemBytes = SaturatingSum(result_.itemBytes, own);
        if (ListOf(item) == nullptr)
        {
            if (named)
                seen_[item] = {false, own};
            return own;
        }
        if (path_.size() >= depth_)
        {
            result_.tooDeep = true;
            return 0;
        }
        path_.push_back({item, 0, own});
        return 0;
    }

    void Leave()
    {
        const Step step = path_.back();
        path_.pop_back();
        if (const auto seen = seen_.find(step.item); seen != seen_.end())
            seen->second = {false, step.reached};
        if (!path_.empty())
            path_.back().reached = SaturatingSum(path_.back().reached, step.reached);
        else
            result_.reachedBytes = SaturatingSum(result_.reachedBytes, step.reached);
    }

    std::size_t depth_;
    const std::unordered_set<const void*>& named_;
    AnswerItemGraph result_;
    std::vector<Step> path_;
    std::unordered_map<const xsd__anyType*, Seen> seen_;
};
} // namespace

AnswerItemGraph AnswerItemGraph::Of(const norlas__CResponseData& data, std::size_t depth,
                                    const std::unordered_set<const void*>& named)
{
    Walk walk(depth, named);
    for (const norlas__array* root :
         {data.mData, data.mUpdateGroup, data.mError, data.mWarnings, data.mInfo, data.mStatus})
        walk.From(root);
    return walk.Result();
}
