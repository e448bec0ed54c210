#pragma once
// Walks the insertion points of a text range: zero-width characters (U+FEFF) carrying the
// insertion-point attribute, which the session's tag utilities read as the EI whose content
// belongs there. Finds them forwards and backwards, optionally wrapping round the range once,
// reads their EI, deletes them and points them at another EI. The text must change only through
// the iterator while it walks.

#include "commonVrell/handles/VrellTextRange.h"

#include <cstdint>
#include <memory>

class TarvoInsPointAttribute;

class TarvoInsPointIterator
{
public:
    explicit TarvoInsPointIterator(const VrellTextRange& range);
    virtual ~TarvoInsPointIterator();
    TarvoInsPointIterator(const TarvoInsPointIterator&) = delete;
    TarvoInsPointIterator& operator=(const TarvoInsPointIterator&) = delete;

    bool Next(bool wrap);
    bool Prev(bool wrap);
    // 0 without a current insertion point.
    int32_t GetEIId() const;
    // True when the current insertion point's character was deleted.
    bool DeleteCurrent();
    void SetEIId(int32_t eiId);

private:
    void Forget();

    VrellTextRange range_;
    int position_;
    int currentIndex_ = -1;
    std::shared_ptr<const TarvoInsPointAttribute> current_;
};
