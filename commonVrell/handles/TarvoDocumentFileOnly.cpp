/*
 * Sets the session's keep-document-file flag while the guard lives, then restores the value it
 * found; nested guards must end in reverse order.
 */
#include "commonVrell/handles/TarvoDocumentFileOnly.h"

#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"

TarvoDocumentFileOnly::TarvoDocumentFileOnly()
{
    if (auto* data = QuerySessionInterface<ITarvoSessionData>(tarvo::session::kSessionDataIID))
    {
        previous_ = data->IsKeepingDocumentFile();
        data->SetKeepingDocumentFile(true);
    }
}

TarvoDocumentFileOnly::~TarvoDocumentFileOnly()
{
    // Looked up again, so nothing is restored when the interface is gone.
    if (auto* data = QuerySessionInterface<ITarvoSessionData>(tarvo::session::kSessionDataIID))
        data->SetKeepingDocumentFile(previous_);
}
