#pragma once
// Walks the tagged runs of a text range: the runs carrying the tag attribute for which the
// session's tag utilities know a tag (the server object the text stands for). Keeps the
// current run's tag and can take it off the text.

#include "commonVrell/handles/VrellTextRange.h"

#include "session/api/ITarvoTagUtils.h"

#include <cstdint>
#include <optional>

class CNorlaKivraTagIterator
{
public:
    // The walk starts at the range start (0 when it is negative); an invalid range walks nothing.
    explicit CNorlaKivraTagIterator(const VrellTextRange& range);
    virtual ~CNorlaKivraTagIterator();
    CNorlaKivraTagIterator(const CNorlaKivraTagIterator&) = delete;
    CNorlaKivraTagIterator& operator=(const CNorlaKivraTagIterator&) = delete;

    // False at the end of the range.
    bool Next();
    // 6 for an information entity; 0 without a current run.
    uint32_t GetTagObjectType() const;
    int32_t GetTagObjectId() const;
    // The content node the run stands for (its node id); 0 without a current run.
    int32_t GetTagIndex() const;
    // The current run [start, end) in the text; both -1 without one.
    struct Run
    {
        int start = -1;
        int end = -1;
    };
    Run GetRange() const { return {runStart_, runEnd_}; }
    // Puts a tag of the object, keeping the current name, on the current run in place of its
    // tag; false, leaving the run as it was, without a current run or when the text refuses it.
    bool Retag(uint32_t objectType, int32_t objectId, int32_t tagIndex);
    // Takes the current run's tag off the text and tells the tag utilities; true on success.
    bool RemoveTag();

private:
    VrellTextRange range_;
    int position_;
    int runStart_ = -1;
    int runEnd_ = -1;
    std::optional<TarvoTextTag> current_;
    std::wstring currentName_;
};
