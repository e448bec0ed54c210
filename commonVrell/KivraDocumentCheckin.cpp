#include "KivraDocumentCheckin.h"

#include "KivraDocument.h"
#include "Logger.h"
#include "MessageCatalog.h"
#include "SCErrorTypes.h"
#include "TarvoErrorManager.h"
#include "TextConversions.h"

// The check-in order is not part of this build: say so rather than pretend the document went in.
void CheckInDocument(KivraDocument& document, bool, bool, bool)
{
    Logger::Instance().LogFormat(Logger::Warn, "Check-in of \"{}\" is not available",
                                 WideToUtf8(document.GetName()));
    ShowErrorWithoutDetails(ERR_ERROR_INTERNO, TranslateText(L"Check-in is not available yet."));
}
