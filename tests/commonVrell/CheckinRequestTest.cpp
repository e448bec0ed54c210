// The check-in as the companion application asks for it through the plug-in's own service, and as
// the menu and the client close-session order run it for a whole document.

#include "tests/commonVrell/CheckinFixture.h"
#include "tests/commonVrell/RunOrders.h"

#include "commonVrell/orders/KivraActionUtils.h"
#include "commonVrell/orders/KivraOClientCloseSession.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "commonVrell/orders/TarvoChangeStageDialog.h"
#include "commonVrell/service/KivraMiniRequests.h"
#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "soapKivraMiniSSvrProxy.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "tools/content-server/WireRecord.h"

#include <chrono>
#include <future>
#include <thread>

#include <sys/socket.h>

namespace
{
using namespace std::chrono_literals;

// Runs the check-in through its outer entrances: a SOAP request to the plug-in's service, the call
// behind the menu, and the order that closes the client session. The service's orders run on the
// main thread, so the request is sent from a second thread while the test thread works off the
// queue until the answer is there; this struct carries the answer back between them. Both fixtures
// check the document out in their constructors. Dialog and alert answers have to be queued before
// the call that shows the prompt.
struct Reply
{
    // Differs from SOAP_OK, which is 0, so a reply that was not filled in cannot pass for a
    // successful one.
    int status = -1;
    long type = 0;
    int32_t errorCode = 0;
    std::wstring errorText;
};

// Keeps a running service beside the checked-out document for the length of one test.
class CheckinRequest : public CheckinFixture
{
protected:
    CheckinRequest()
    {
        // The request types are registered before the service starts, so that the first request
        // already finds its handler.
        RegisterMiniRequests();
        // Google Test's fatal assertions cannot be used in a constructor, hence the exception to
        // stop the test.
        if (!service_.Start())
            throw std::runtime_error("the service does not listen");
        CheckOut();
    }
    ~CheckinRequest() override
    {
        // The service stops first, so that no request can queue another order while the queue is
        // emptied. The queue belongs to a single shared manager, and an order left in it would
        // turn up in the next test.
        service_.Stop();
        while (KivraOrdenManager::Instance().PopFront() != nullptr)
        {
        }
    }

    // Sends DepositarPagina from a client thread while this thread, the host's main thread, runs
    // the queued orders.
    Reply Depositar(int32_t idPag, std::vector<int32_t> pages, bool revision)
    {
        // Read on the main thread and copied into the lambda with the pages, so the client thread
        // does not touch the fixture.
        const uint16_t port = static_cast<uint16_t>(service_.GetPort());
        // The launch policy forces a real thread; a deferred task would not start and the wait
        // below would not see it ready. The lambda is mutable because the request takes a
        // non-const pointer into its copy of the pages.
        auto answered = std::async(std::launch::async,
                                   [port, idPag, pages, revision]() mutable
                                   {
                                       const std::string endpoint =
                                           "http://127.0.0.1:" + std::to_string(port);
                                       KivraMiniSSvrProxy proxy(endpoint.c_str());
                                       // A connection closed by the other side then gives a send
                                       // error instead of a SIGPIPE signal that would end the test
                                       // process.
                                       proxy.socket_flags = MSG_NOSIGNAL;
                                       // With -1 gSOAP makes a single object that the proxy's
                                       // context manages, so it is not deleted by hand.
                                       auto* request = soap_new_mkivra__DepositarPagina_Request(&proxy, -1);
                                       request->m_IDPag = idPag;
                                       request->m_Revision = revision;
                                       request->__sizePaginas = static_cast<int>(pages.size());
                                       request->m_Paginas = pages.data();
                                       mkivra__Response answer{};
                                       Reply reply;
                                       reply.status = proxy.Command(request, answer);
                                       // Two levels of failure are kept apart: the status tells
                                       // whether the exchange worked, the error inside the
                                       // response what became of the order. The values are copied
                                       // out because the response goes with the proxy.
                                       if (reply.status == SOAP_OK && answer._response != nullptr)
                                       {
                                           reply.type = answer._response->soap_type();
                                           if (answer._response->m_Error != nullptr)
                                           {
                                               reply.errorCode = answer._response->m_Error->m_Codigo;
                                               reply.errorText = answer._response->m_Error->m_Descripcion;
                                           }
                                       }
                                       // The array belongs to the captured vector, so the request
                                       // lets go of it before the proxy cleans up its objects.
                                       request->m_Paginas = nullptr;
                                       return reply;
                                   });
        // Polls the future without blocking between orders, for at most 60 seconds; waiting on it
        // directly would keep this thread from running the very order the client waits for.
        EXPECT_TRUE(RunOrdersUntil([&] { return answered.wait_for(0s) == std::future_status::ready; }, 60s));
        return answered.get();
    }

    // Takes the objects of kind 5 from the latest stage query, in the order they were sent, and so
    // shows which pages the order works on.
    std::vector<int32_t> PagesAskedAbout()
    {
        std::vector<int32_t> pages;
        const RecordedRequest query = LastRequest(SCGetObjectStageInfo::kCode);
        for (const WireItem& object : wire::Get(query.params, SCGetObjectStageInfo::Objects))
            if (wire::Get(object, SDObjectStageInfo::ObjectKind) == 5)
                pages.push_back(wire::Get(object, SDObjectStageInfo::ObjectId));
        return pages;
    }

    // Port 0 lets the system pick a free port, which is why Depositar asks the started service for
    // the number.
    KivraMiniSSvrImpl service_{"localhost", 0, 10};
};

class WholeDocumentCheckin : public CheckinFixture
{
protected:
    WholeDocumentCheckin() { CheckOut(); }
};
} // namespace

TEST_F(CheckinRequest, DepositarPaginaChecksTheRequestedPagesIn)
{
    // Page 1001 is named twice, as IDPag and in the list, and still must be asked about once.
    const Reply reply = Depositar(kPage1, {kPage2, kPage1}, false);
    EXPECT_EQ(reply.status, SOAP_OK);
    EXPECT_EQ(reply.type, SOAP_TYPE_mkivra__DepositarPagina_Response);
    EXPECT_EQ(reply.errorCode, 0) << WideToUtf8(reply.errorText);
    EXPECT_EQ(PagesAskedAbout(), (std::vector<int32_t>{kPage1, kPage2})) << "each page once";
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1);
    EXPECT_FALSE(IsOpen());
}

TEST_F(CheckinRequest, TheServersRefusalReachesTheReplyAfterOneUnlock)
{
    ScriptedReply refused;
    refused.error = {ERR_BLOQUEARDOC, L"Busy"};
    StandInServer().ScriptReply(SCCheckIn::kCode, refused);
    // An IDPag of -1 adds no page, so just page 1001 from the list is asked about.
    const Reply reply = Depositar(-1, {kPage1}, true);
    // The server's ERR_BLOQUEARDOC arrives at the client as the general internal error code.
    EXPECT_EQ(reply.errorCode, ERR_ERROR_INTERNO);
    EXPECT_EQ(PagesAskedAbout(), std::vector<int32_t>{kPage1});
    // The refusal comes after the document was locked, so one unlock has to follow, and the
    // document stays open.
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), 1);
    EXPECT_TRUE(IsOpen());
}

TEST_F(WholeDocumentCheckin, StagesChosenInTheDialogGoWithTheCheckIn)
{
    // The answer works the shown dialog as a user would: it picks stage 14 for the first page and
    // presses OK.
    UI().QueueDialogAnswer(
        [](juce::Component& shown)
        {
            auto& dialog = dynamic_cast<TarvoChangeStageDialog&>(shown);
            // A table gives no component for a cell that is not on screen, so the dialog is made
            // visible before the cell in column 2 of row 0 is fetched; the null check covers the
            // case that there is still none.
            dialog.setVisible(true);
            auto* combo = dynamic_cast<TarvoChangeStageDialog::StageComboBox*>(
                dialog.GetPagesTable().getCellComponent(2, 0));
            // The synchronous notification lets the dialog take in the choice before OK is pressed
            // below.
            if (combo != nullptr)
                combo->GetComboBox().setSelectedId(14, juce::sendNotificationSync);
            for (juce::Component* child : dialog.getChildren())
                if (child->getName() == "btOk")
                    dialog.buttonClicked(dynamic_cast<juce::Button*>(child));
            return 0;
        });
    KivraActionUtils::CheckInDocument(doc_, kivra_checkin::kLayoutAndContent);
    ASSERT_EQ(UI().GetRecorded("dialog").size(), 1u) << "the change-stage dialog, and no error";
    // The page changed in the dialog goes with stage 14, the untouched one with 0.
    EXPECT_EQ(PagesOfSync(), (std::vector<std::pair<int32_t, int32_t>>{{kPage1, 14}, {kPage2, 0}}));
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1);
    EXPECT_FALSE(IsOpen());
}

TEST_F(WholeDocumentCheckin, ARevisionAsksNoStagesAndAFailureIsShown)
{
    ScriptedReply refused;
    refused.error = {ERR_BLOQUEARDOC, L"Busy"};
    StandInServer().ScriptReply(SCCheckIn::kCode, refused);
    KivraActionUtils::CheckInDocument(doc_, {.revision = true, .layout = true, .content = true});
    // The server's error as the call showed it, then the order's as a warning.
    const auto dialogs = UI().GetRecorded("dialog");
    // One dialog, and it is the server's error: had the revision asked for stages, there would be
    // a second.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, L"Tarvo Error");
    const auto alerts = UI().GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, L"Tarvo");
    EXPECT_EQ(alerts[0].icon, host::AlertIcon::Warning);
    EXPECT_FALSE(alerts[0].text.empty());
    EXPECT_EQ(CountCommands(SCUnlockDocument::kCode), 1);
}

TEST_F(WholeDocumentCheckin, TheClientClosingChecksTheDocumentIn)
{
    // Both answers are consumed inside Run, the alert's first and then the dialog's, so they are
    // queued beforehand.
    UI().QueueAlertAnswer(1); // check in all documents
    UI().QueueDialogAnswer(1);
    KivraOClientCloseSession order(false);
    order.Run();
    EXPECT_FALSE(order.HasError());
    EXPECT_EQ(CountCommands(SCCheckIn::kCode), 1);
    EXPECT_FALSE(IsOpen());
}
