#pragma once
// A hyperlink destination of a document as its readers need it: resolved once from the host
// at construction and held for the wrapper's lifetime (the document must outlive it).

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <string>

class IDHyperlinkDestination
{
public:
    IDHyperlinkDestination(host::Database* database, host::UID uid);
    ~IDHyperlinkDestination() = default;
    IDHyperlinkDestination(const IDHyperlinkDestination&) = delete;
    IDHyperlinkDestination& operator=(const IDHyperlinkDestination&) = delete;

    std::wstring GetName() const;
    std::wstring GetInfoText() const;
    // A text anchor.
    bool IsPlain() const;
    // A URL.
    bool IsKind2() const;
    int GetKey() const;

    bool HasDestination() const { return destination_ != host::kInvalidUID; }
    bool HasKey() const { return hasKey_; }
    bool HasTarget() const { return hasTarget_; }
    int GetTargetPosition() const { return targetPosition_; }
    host::UID GetUID() const { return uid_; }
    // The object whose name stands for the destination's (a hyperlink or a named entry that
    // points to it).
    void SetNameUID(host::UID uid) { nameUID_ = uid; }
    host::UID GetNameUID() const { return nameUID_; }
    // A text anchor's story and position; none and 0 for other destinations.
    host::UID GetAnchorStory() const;
    int GetAnchorPosition() const;

private:
    host::UID uid_;
    host::Database* database_;
    host::UID destination_ = host::kInvalidUID;
    bool hasKey_ = false;
    bool hasTarget_ = false;
    int targetPosition_ = 0;
    host::UID nameUID_ = host::kInvalidUID;
};
