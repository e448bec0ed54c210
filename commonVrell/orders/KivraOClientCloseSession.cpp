/*
 * Walks the open documents at the end of the session and hands those with checked-out EIs to the
 * check-in function. The question is put off until the first such document turns up, so nothing is
 * shown when there is none.
 */
#include "commonVrell/orders/KivraOClientCloseSession.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraActionUtils.h"

namespace
{
constexpr int kQuestionIcon = 1;
constexpr int kYes = 1;
} // namespace

// An empty function is replaced here, so the run can call checkIn_ without testing it.
KivraOClientCloseSession::KivraOClientCloseSession(bool signalWhenDone, CheckIn checkIn)
    : KivraOrden(kOrdenClientCloseSession, signalWhenDone),
      checkIn_(checkIn ? std::move(checkIn) : CheckIn(KivraActionUtils::CheckInDocument))
{
}

KivraOClientCloseSession::~KivraOClientCloseSession() = default;

void KivraOClientCloseSession::Ejecutar()
{
    std::vector<VrellDocument> open;
    VrellDocument::GetOpenDocuments(open);
    bool askFirst = true;
    for (const VrellDocument& each : open)
    {
        KivraDocument document(each);
        if (document.CountCheckedOutEIs() == 0)
            continue;
        if (askFirst)
        {
            const juce::String title(TranslateText(L"Tarvo").c_str());
            const juce::String question(
                TranslateText(L"The client is closing.\nDo you want to check in all document?").c_str());
            // Any answer other than yes ends the run before the first check-in.
            if (AskYesNo(kQuestionIcon, title, question) != kYes)
                return;
        }
        checkIn_(document, kivra_checkin::kLayoutAndContent);
        askFirst = false;
    }
}
