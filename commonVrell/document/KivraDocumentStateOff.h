#pragma once
// Switches the session's state of a document (whether it follows new page items) off for its
// lifetime and gives the old one back: box copies and merges add items it must not follow.

#include "host/kernel/ObjectInterfaces.h"
#include "session/api/ITarvoDocumentState.h"
#include "session/api/SessionInterfaceIDs.h"

#include <memory>

class KivraDocumentStateOff
{
public:
    explicit KivraDocumentStateOff(const host::UIDRef& document)
        : state_(host::QueryObjectInterface<ITarvoDocumentState>(document, tarvo::session::kDocumentStateIID))
    {
        if (state_ == nullptr)
            return;
        previous_ = state_->GetState();
        state_->SetState(false);
    }
    ~KivraDocumentStateOff()
    {
        if (state_ != nullptr)
            state_->SetState(previous_);
    }
    KivraDocumentStateOff(const KivraDocumentStateOff&) = delete;
    KivraDocumentStateOff& operator=(const KivraDocumentStateOff&) = delete;

private:
    std::unique_ptr<ITarvoDocumentState> state_;
    bool previous_ = false;
};
