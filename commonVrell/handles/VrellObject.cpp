/*
 * Builds references to the owning document without looking at the item, while LiveDocument also
 * demands that the document still contains the UID.
 */
#include "commonVrell/handles/VrellObject.h"

host::UIDRef VrellObject::GetDocumentRef() const
{
    if (database_ == nullptr)
        return gNull;
    return {database_, host::Database::kRootUID};
}

host::Document* VrellObject::LiveDocument() const
{
    host::Document* doc = HostDocument();
    return doc != nullptr && uid_ != host::kInvalidUID && doc->Contains(uid_) ? doc : nullptr;
}
