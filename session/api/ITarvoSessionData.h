#pragma once
// The session plug-in's session data: the cache of document records, the switch that suspends
// the plug-in's document observers, two marks the workflow orders set around opening a
// read-only copy and around a merge, the mark the plug-in sets around keeping a document in the
// local repository, and the mark left when a link between elements of different information
// entities was refused.

#include "host/kernel/HostObject.h"

#include <cstdint>

class KivraDocRecord;

class TARVO_HOST_API ITarvoSessionData : public host::IPMUnknown
{
public:
    // The document's shared record with one more reference, made and loaded from the document on
    // the first request; null for a reference that names no open document.
    virtual KivraDocRecord* AcquireDocRecord(const host::UIDRef& document) = 0;
    // The record of the database leaves the cache (its last reference is gone).
    virtual void DropDocRecord(host::Database* database) = 0;

    virtual bool IsObserverSuspended() const = 0;
    virtual void SetObserverSuspended(bool suspended) = 0;

    virtual bool IsOpeningReadOnlyCopy() const = 0;
    virtual void SetOpeningReadOnlyCopy(bool opening) = 0;
    virtual int32_t GetMergeValue() const = 0;
    virtual void SetMergeValue(int32_t value) = 0;

    // Set around the plug-in's own save of a document into the local repository: that save keeps
    // the document's file only, never the content edits the user has not saved.
    virtual bool IsKeepingDocumentFile() const = 0;
    virtual void SetKeepingDocumentFile(bool keeping) = 0;

    virtual bool WasLinkRefused() const = 0;
    virtual void SetLinkRefused(bool refused) = 0;

    // The EI of the selected boxes goes to the session's clipboard; the one there is pasted as a
    // new EI of the front document. False when there was nothing to copy or paste.
    virtual bool CopyEI() = 0;
    virtual bool PasteEI() = 0;

    // The EI the selected boxes share: 0 when none has one, -1 when they differ.
    virtual int32_t GetSelectionEI() const = 0;
    virtual void SetSelectionEI(int32_t eiId) = 0;
};
