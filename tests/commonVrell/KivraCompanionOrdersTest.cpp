// The orders the companion application asks for that this layer runs itself: the report of the
// front document and the offer to check everything in when the companion closes.
#include "common/SCErrorTypes.h"
#include "commonVrell/orders/KivraActionUtils.h"
#include "commonVrell/orders/KivraOClientCloseSession.h"
#include "commonVrell/orders/KivraOGetInfoDoc.h"
#include "soap/bindings/SoapBindings.h"
#include "tests/commonVrell/KivraFixture.h"

#include "host/ui/ScriptedFrontEnd.h"

#include <functional>

namespace
{
// Runs two orders in-process against documents opened for the purpose and checks what they report.
// One fills a reply with the front document's name and page count, or holds an error; the other
// asks a single question and hands each document with a checked-out EI to a callback, which here
// only notes its name. Alerts go to a scripted front end: an answer is queued before Run and the
// alerts shown are read back afterwards. The last test needs no documents and checks how an
// order's error gets into a reply.
class CompanionOrders : public KivraFixture
{
public:
    // For the cases' set-ups.
    using KivraFixture::App;

    // A server document whose record is stored in it, as a check-out leaves it; with an EI whose
    // layout is checked out when one is named.
    void ServerDocument(const std::wstring& name, int pages, int32_t docId, bool readOnly = false,
                        int32_t eiId = 0)
    {
        KivraDocument document = NewServerDocument(name, pages, docId);
        document.SetReadOnly(readOnly);
        if (eiId != 0)
            document.SetEIInfo(eiId, eiId, 0, false, true);
        // The handle goes when this function returns, and an unsaved record goes with the last
        // handle. Saved, the read-only mark and the EI are there for the handles an order makes
        // later.
        document.SaveRecord();
    }

protected:
    host::ScriptedFrontEnd& UI()
    {
        // The cast is to a reference, so a front end of another type throws std::bad_cast here
        // instead of giving a null to follow.
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }

    void CheckedOutCopy(const std::wstring& name, int32_t docId, int32_t eiId)
    {
        ServerDocument(name, 1, docId, false, eiId);
    }
};
} // namespace

TEST_F(CompanionOrders, GetInfoDocAnswersForDocumentsThatCanStillBeImported)
{
    struct Case
    {
        const char* name;
        // Takes the fixture as CompanionOrders&, and C++ lets a derived test body reach protected
        // members only through its own type. That is why App and ServerDocument are public while
        // CheckedOutCopy, called on this, can stay protected.
        std::function<void(CompanionOrders&)> open;
        int32_t code;
        std::wstring message;
        std::wstring document;
        int pages;
    };
    const Case cases[] = {
        {"no document", [](CompanionOrders&) {}, ERR_IMPORTDOC, L"There is no active document.", L"", 0},
        {"a new document", [](CompanionOrders& t) { t.App().NewDocument(L"Demo", 3); }, 0, L"", L"Demo", 3},
        {"a read-only copy of a server document",
         [](CompanionOrders& t) { t.ServerDocument(L"Copia", 2, 77, true); }, 0, L"", L"Copia", 2},
        {"a checked-out working copy", [](CompanionOrders& t) { t.ServerDocument(L"Trabajo", 2, 77); },
         ERR_IMPORTDOC, L"This document is already in the system.", L"", 0},
        {"a new document in front of a working copy",
         [](CompanionOrders& t)
         {
             // The order of opening decides the case: the document opened last is in front.
             // Swapped, the working copy would be reported and the expected code would be
             // ERR_IMPORTDOC.
             t.ServerDocument(L"Trabajo", 2, 77);
             t.App().NewDocument(L"Nuevo", 4);
         },
         0, L"", L"Nuevo", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        App().CloseAll();
        c.open(*this);
        // Declared before the order, so it outlives the order that holds its address.
        mkivra__GetInfoCurDoc_Response response;
        KivraOGetInfoDoc order(&response, true);
        order.Run();
        order.Wait(); // signalled when done
        EXPECT_EQ(order.GetType(), kOrdenCheckoutDocStyles);
        EXPECT_EQ(order.GetErrorCode(), c.code);
        EXPECT_EQ(order.GetMessage(), c.message);
        EXPECT_EQ(response.m_NombreDoc, c.document);
        EXPECT_EQ(response.m_NumPaginas, c.pages);

        // A separate step from Run: it copies the order's code and message into m_Error, which
        // stays null when the code is 0.
        order.CopyErrorToResponse(response);
        if (c.code == 0)
            EXPECT_EQ(response.m_Error, nullptr);
        else
        {
            ASSERT_NE(response.m_Error, nullptr);
            EXPECT_EQ(response.m_Error->m_Codigo, c.code);
            EXPECT_EQ(response.m_Error->m_Descripcion, c.message);
        }
    }
}

TEST_F(CompanionOrders, ClientCloseSessionAsksOnceAndChecksInTheDocumentsWithCheckedOutEIs)
{
    struct Case
    {
        const char* name;
        int answer; // 1 Yes, 2 No; 0 no question expected
        std::vector<std::wstring> checkedIn;
    };
    const Case cases[] = {
        {"yes", 1, {L"Primera", L"Tercera"}},
        {"no", 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second case opens the same names and ids again, so the first case's copies must be
        // gone.
        App().CloseAll();
        // Of the four documents only Primera and Tercera have a checked-out EI. Segunda is a
        // server document without one and Local is no server document, so "yes" must give exactly
        // these two, in opening order.
        CheckedOutCopy(L"Primera", 10, 100);
        ServerDocument(L"Segunda", 1, 11);
        App().NewDocument(L"Local", 1);
        CheckedOutCopy(L"Tercera", 12, 120);
        // The front end keeps its alerts from case to case, so the count is taken relative to this
        // one: the second case starts at 1 and must end at 2.
        const size_t alertsBefore = UI().GetRecorded("alert").size();
        UI().QueueAlertAnswer(c.answer);

        std::vector<std::wstring> checkedIn;
        // Stands in for the check-in itself, so the test sees which documents are chosen and which
        // parts are asked for without sending anything.
        KivraOClientCloseSession order(true,
                                       [&](KivraDocument& document, const KivraWholeCheckin& what)
                                       {
                                           EXPECT_FALSE(what.revision);
                                           EXPECT_TRUE(what.layout);
                                           EXPECT_TRUE(what.content);
                                           checkedIn.push_back(document.GetName());
                                       });
        order.Run();
        order.Wait();
        EXPECT_EQ(order.GetType(), kOrdenClientCloseSession);
        EXPECT_FALSE(order.HasError());
        EXPECT_EQ(checkedIn, c.checkedIn);
        const auto alerts = UI().GetRecorded("alert");
        // One alert for two qualifying documents. The assertion also keeps back() from being
        // called on an empty list.
        ASSERT_EQ(alerts.size(), alertsBefore + 1);
        EXPECT_EQ(alerts.back().title, L"Tarvo");
        EXPECT_EQ(alerts.back().text, L"The client is closing.\nDo you want to check in all document?");
        EXPECT_EQ(alerts.back().buttons, (std::vector<std::wstring>{L"Yes", L"No"}));
        EXPECT_EQ(alerts.back().icon, host::AlertIcon::Question);
    }
}

TEST_F(CompanionOrders, ClientCloseSessionWithoutCheckedOutEIsAsksNothing)
{
    ServerDocument(L"Servidor", 1, 11);
    App().NewDocument(L"Local", 1);
    int checkIns = 0;
    KivraOClientCloseSession order(false, [&](KivraDocument&, const KivraWholeCheckin&) { ++checkIns; });
    order.Run();
    EXPECT_EQ(checkIns, 0);
    EXPECT_TRUE(UI().GetRecorded("alert").empty());
    EXPECT_FALSE(order.HasError());
}

TEST(CopyErrorToResponse, MakesTheErrorInTheRepliesContextAndLeavesASuccessfulReplyAlone)
{
    struct soap* context = soap_new1(SOAP_C_UTFSTRING);
    // With -1 gSOAP makes a single object, not an array, and the context owns it.
    auto* response = soap_new_mkivra__DepositarPagina_Response(context, -1);
    KivraOrden fine(kOrdenDepositarPagina, false);
    fine.CopyErrorToResponse(*response);
    EXPECT_EQ(response->m_Error, nullptr);

    // Uses the reply the successful order left untouched, so the error found below can only come
    // from this copy.
    KivraOrden failed(kOrdenDeshacerRetirarPagina, false);
    failed.SetError(38, L"Id EI: 17");
    failed.CopyErrorToResponse(*response);
    ASSERT_NE(response->m_Error, nullptr);
    EXPECT_EQ(response->m_Error->m_Codigo, 38);
    EXPECT_EQ(response->m_Error->m_Descripcion, L"Id EI: 17");
    EXPECT_EQ(response->m_nSuccess, -1);
    // The order matters: first the C++ objects the context manages, then its other data, then the
    // context. The reply and its error must not be used after this.
    soap_destroy(context);
    soap_end(context);
    soap_free(context);
}
