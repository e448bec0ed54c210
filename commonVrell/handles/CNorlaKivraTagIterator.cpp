/*
 * Walks a text range forward one character run at a time and stops at runs that carry the tag
 * attribute and for which the session's tag utilities return a tag. Next keeps that run's bounds,
 * tag and name, and the getters, Retag and RemoveTag all work on this kept state, so they need a
 * Next that returned true. The document and the utilities are looked up again on each call that
 * uses them, and when either is missing the call fails without touching the text.
 */
#include "commonVrell/handles/CNorlaKivraTagIterator.h"

#include "commonVrell/handles/TarvoSessionInterfaces.h"

#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "session/api/SessionInterfaceIDs.h"

#include <algorithm>

namespace
{
ITarvoTagUtils* TagUtils()
{
    return QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
}

const host::Document* TextModel(const VrellTextRange& range)
{
    // Contains is asked before GetType, so the type is read only for an object the document holds.
    const auto* doc = dynamic_cast<const host::Document*>(range.text.database);
    if (doc == nullptr || !doc->Contains(range.text.uid) ||
        doc->GetType(range.text.uid) != host::ObjectType::Story)
        return nullptr;
    return doc;
}
} // namespace

CNorlaKivraTagIterator::CNorlaKivraTagIterator(const VrellTextRange& range)
    : range_(range), position_(range.valid ? std::max(range.start, 0) : 0)
{
}

CNorlaKivraTagIterator::~CNorlaKivraTagIterator() = default;

bool CNorlaKivraTagIterator::Next()
{
    current_.reset();
    currentName_.clear();
    runStart_ = runEnd_ = -1;
    const host::Document* doc = TextModel(range_);
    const ITarvoTagUtils* utils = TagUtils();
    if (!range_.valid || doc == nullptr || utils == nullptr)
        return false;
    const int end = std::min(range_.end, host::TextStories::GetLength(*doc, range_.text.uid));
    while (position_ < end)
    {
        const host::StrandRun run = host::TextStrands::GetCharacterRunAt(*doc, range_.text.uid, position_);
        // The run is clipped to the range: a run from 5 to 15 in a range ending at 12 gives 12.
        const int runEnd = std::min(run.start + run.length, end);
        // A run that does not reach past the position would keep the loop on the same index for
        // ever.
        if (runEnd <= position_)
            break;
        const int at = position_;
        // The position moves on before the run is examined, so a skipped run and a found one both
        // leave the next call behind them.
        position_ = runEnd;
        if (!run.attributes.contains(tarvo::session::kTagAttributeClass))
            continue;
        if (auto tag = utils->QueryTag(range_.text, at))
        {
            current_ = tag;
            currentName_ = utils->QueryTagName(range_.text, at);
            runStart_ = at;
            runEnd_ = runEnd;
            return true;
        }
    }
    return false;
}

uint32_t CNorlaKivraTagIterator::GetTagObjectType() const
{
    return current_ ? current_->objectType : 0;
}

int32_t CNorlaKivraTagIterator::GetTagObjectId() const
{
    return current_ ? current_->objectId : 0;
}

int32_t CNorlaKivraTagIterator::GetTagIndex() const
{
    return current_ ? current_->index : 0;
}

bool CNorlaKivraTagIterator::Retag(uint32_t objectType, int32_t objectId, int32_t tagIndex)
{
    ITarvoTagUtils* utils = TagUtils();
    const TarvoTextTag tag{objectType, objectId, tagIndex};
    // The text is changed first and current_ only after success, so a refused tag leaves the
    // getters matching the text.
    if (!current_ || utils == nullptr ||
        !utils->ApplyTag(range_.text, runStart_, runEnd_ - runStart_, tag, currentName_))
        return false;
    current_ = tag;
    return true;
}

bool CNorlaKivraTagIterator::RemoveTag()
{
    ITarvoTagUtils* utils = TagUtils();
    if (!current_ || utils == nullptr || !utils->RemoveTag(range_.text, runStart_, runEnd_))
        return false;
    utils->TagRemoved(*current_);
    return true;
}
