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
    // Takes the current run's tag off the text and tells the tag utilities; true on success.
    bool RemoveTag();

private:
    VrellTextRange range_;
    int position_;
    int runStart_ = -1;
    int runEnd_ = -1;
    std::optional<TarvoTextTag> current_;
};
