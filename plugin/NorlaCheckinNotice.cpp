#include "plugin/NorlaCheckinNotice.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/TarvoMergeDoc.h"
#include "soap/Commands/SCGetDocumentInfo.h"
#include "soap/access/TarvoServerCall.h"

namespace
{
constexpr int kQuestionIcon = 1;
constexpr int kWarningIcon = 2;
constexpr int kYes = 1;
} // namespace

void HandleServerCheckinNotice(int32_t docId)
{
    SCGetDocumentInfo query;
    query.Set(SCGetDocumentInfo::DocumentId, docId);
    TarvoServerCall call;
    // A notice the server cannot explain is dropped without a word.
    if (!call.Perform(query, nullptr, false))
        return;
    if (query.Get(SCGetDocumentInfo::State) != kKivraDocLayout)
        return;
    const int32_t serverVersion = query.Get(SCGetDocumentInfo::Version);
    KivraDocument open(docId, kKivraDocLayout);
    if (!open.IsValid() || open.GetVersion() >= serverVersion)
        return;
    const int answer = AskYesNo(
        kQuestionIcon, "Tarvo",
        juce::String(
            TranslateText(L"The document you are editing has been modified. Do you want to merge them?")
                .c_str()));
    if (answer != kYes)
        return;
    TarvoMergeDoc merge;
    if (merge.Merge(docId))
        return;
    // The merge reports nothing itself; the user who said Yes must not think it happened.
    Logger::Instance().LogFormat(
        Logger::Error, "The merge of document {} with the server's version {} failed", docId, serverVersion);
    ShowMessage(kWarningIcon, "Tarvo",
                juce::String(
                    TranslateText(L"The newer version could not be merged into the open document.").c_str()));
}
