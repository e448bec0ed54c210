/*
 * Walks a text range in either direction to the characters that carry an insertion point
 * attribute, and can delete the one found or give it another id. Next and Prev share position_ and
 * fill current_ and currentIndex_ on success, while DeleteCurrent and SetEIId act on currentIndex_
 * and so need a walk that returned true. Runs without the attribute are skipped whole, which keeps
 * the walk short in long text.
 */
#include "commonVrell/handles/TarvoInsPointIterator.h"

#include "commonVrell/handles/TarvoSessionInterfaces.h"

#include "host/kernel/HostError.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

namespace
{
// The zero width no-break space: it takes up one index in the text but shows nothing.
constexpr char16_t kInsPointCharacter = u'\uFEFF';

// The document of the range's text; null without one.
host::Document* TextModel(const VrellTextRange& range)
{
    auto* doc = dynamic_cast<host::Document*>(range.text.database);
    if (doc == nullptr || !doc->Contains(range.text.uid) ||
        doc->GetType(range.text.uid) != host::ObjectType::Story)
        return nullptr;
    return doc;
}

// The character run at the index with the custom attributes on it; none outside the text.
std::optional<host::StrandRun> RunAt(const host::Document& doc, host::UID text, int index)
{
    if (index < 0 || index >= host::TextStories::GetLength(doc, text))
        return std::nullopt;
    return host::TextStrands::GetCharacterRunAt(doc, text, index);
}

ITarvoTagUtils* TagUtils()
{
    return QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
}

std::shared_ptr<const TarvoInsPointAttribute> InsPointAt(const host::StrandRun& run, const host::UIDRef& text,
                                                         int index)
{
    // The run's own attributes are tested first, so the session is asked only where an insertion
    // point can be.
    if (!run.attributes.contains(tarvo::session::kInsPointAttributeClass))
        return nullptr;
    const ITarvoTagUtils* utils = TagUtils();
    return utils == nullptr ? nullptr : utils->QueryInsPointAttribute(text, index);
}
} // namespace

TarvoInsPointIterator::TarvoInsPointIterator(const VrellTextRange& range)
    : range_(range), position_(range.valid ? range.start : -1)
{
}

TarvoInsPointIterator::~TarvoInsPointIterator() = default;

// Run at the start of every walk, so after a failed one GetEIId gives 0 and DeleteCurrent and
// SetEIId do nothing.
void TarvoInsPointIterator::Forget()
{
    current_.reset();
    currentIndex_ = -1;
}

bool TarvoInsPointIterator::Next(bool wrap)
{
    Forget();
    const host::Document* doc = TextModel(range_);
    if (doc == nullptr)
        return false;
    // An invalid range gives -1 for both bounds and for the position, so the loop below does not
    // run.
    const int rangeStart = range_.valid ? range_.start : -1;
    const int rangeEnd = range_.valid ? range_.end : -1;
    const int startPosition = position_;
    bool wrapped = false;
    while (position_ < (wrapped ? startPosition : rangeEnd))
    {
        const auto run = RunAt(*doc, range_.text.uid, position_);
        if (!run)
            break;
        if (auto found = InsPointAt(*run, range_.text, position_))
        {
            current_ = std::move(found);
            currentIndex_ = position_;
            // One character only, not the whole run: neighbouring insertion points with equal
            // attributes can share a run, and each must be found by itself.
            ++position_;
            return true;
        }
        // What is left of the run from here: for a run of 8 starting at 10, position 13 gives 5
        // and the walk goes on at 18.
        const int length = run->start + run->length - position_;
        // A run with nothing left would not move the position, and the loop would not end.
        if (length < 1)
            break;
        position_ += length;
        // Round the range once, up to where this walk began.
        if (wrap && !wrapped && position_ >= rangeEnd)
        {
            // From now on startPosition is the bound. In a range from 10 to 50, a walk begun at 30
            // covers 30 to 50, then goes on from 10 until it reaches 30.
            position_ = rangeStart;
            wrapped = true;
        }
    }
    return false;
}

bool TarvoInsPointIterator::Prev(bool wrap)
{
    Forget();
    const host::Document* doc = TextModel(range_);
    if (doc == nullptr)
        return false;
    const int rangeStart = range_.valid ? range_.start : -1;
    const int rangeEnd = range_.valid ? range_.end : -1;
    const int startPosition = position_;
    if (position_ > 0)
        --position_;
    bool wrapped = false;
    while (position_ > (wrapped ? startPosition : rangeStart))
    {
        const auto run = RunAt(*doc, range_.text.uid, position_);
        if (!run)
            break;
        if (auto found = InsPointAt(*run, range_.text, position_))
        {
            current_ = std::move(found);
            currentIndex_ = run->start;
            --position_;
            return true;
        }
        if (run->length <= 0)
            break;
        // Lands on the last character before this run: a run starting at 20 gives 19.
        position_ = run->start - 1;
        if (wrap && !wrapped && position_ <= rangeStart)
        {
            position_ = rangeEnd;
            wrapped = true;
        }
    }
    return false;
}

int32_t TarvoInsPointIterator::GetEIId() const
{
    return current_ == nullptr ? 0 : current_->GetEIId();
}

bool TarvoInsPointIterator::DeleteCurrent()
{
    host::Document* doc = TextModel(range_);
    if (currentIndex_ < 0 || doc == nullptr)
        return false;
    const host::UID text = range_.text.uid;
    try
    {
        // The attribute goes first, whatever the character is. If the character is not the
        // insertion point's own, it stays in the text and the result is false, so false does not
        // mean that nothing changed.
        host::CustomTextAttributes::Clear(*doc, text, currentIndex_, 1,
                                          tarvo::session::kInsPointAttributeClass);
        // at() throws when the text has become shorter than the index, and the handler below turns
        // that into false.
        if (host::TextStories::GetText(*doc, text).at(static_cast<std::size_t>(currentIndex_)) !=
            kInsPointCharacter)
            return false;
        host::TextStories::ReplaceText(*doc, text, currentIndex_, 1, u"");
    }
    catch (const std::exception&)
    {
        return false;
    }
    // The walk goes on with the character that followed.
    position_ = currentIndex_;
    // currentIndex_ keeps its value and now stands for the character that followed, so walk again
    // before the next change.
    return true;
}

void TarvoInsPointIterator::SetEIId(int32_t eiId)
{
    host::Document* doc = TextModel(range_);
    ITarvoTagUtils* utils = TagUtils();
    if (currentIndex_ < 0 || doc == nullptr || utils == nullptr)
        return;
    // Made before the text is touched; when the utilities give none, the insertion point keeps its
    // attribute.
    const auto attribute = utils->NewInsPointAttribute(eiId);
    if (attribute == nullptr)
        return;
    try
    {
        // Covers just the one character at currentIndex_. Only host errors are held back here;
        // other exceptions reach the caller.
        host::CustomTextAttributes::Apply(*doc, range_.text.uid, currentIndex_, 1,
                                          tarvo::session::kInsPointAttributeClass, attribute->GetValue());
    }
    catch (const host::HostError&)
    {
        // The text changed under the walk; the insertion point stays as it was.
    }
}
