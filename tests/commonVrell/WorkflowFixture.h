#pragma once
// The document-model fixture against the stand-in server serving the demo fixture in a fresh
// state: the test session's login and privileges attached, an empty local repository, the
// workflow seams at their defaults. Helpers read what the server received and what the user saw.

#include "tests/commonVrell/KivraFixture.h"
#include "tests/support/StandInServer.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraORetirarPagina.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "host/ui/ScriptedFrontEnd.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/records/DocumentRecords.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "tools/content-server/ContentServer.h"
#include "tools/content-server/WireRecord.h"

#include <filesystem>
#include <functional>
#include <memory>

class WorkflowFixture : public KivraFixture
{
protected:
    WorkflowFixture()
    {
        ServeDemoFixture();
        TarvoLoginData::Instance().Attach();
        TarvoPrivileges::Instance().Attach();
        std::error_code ignored;
        std::filesystem::remove_all(RepositoryRoot(), ignored);
    }
    ~WorkflowFixture() override
    {
        App().CloseAll();
        TarvoPrivileges::Instance().Release();
        TarvoLoginData::Instance().Detach();
    }

    static KivraRepositorioLocal Repository() { return KivraRepositorioLocal::ForCurrentUser(); }
    static std::filesystem::path RepositoryRoot() { return WideToPath(Repository().GetRoot()); }
    // A repository folder below the root, e.g. "Paginas/100".
    static std::filesystem::path InRepository(const std::string& relative)
    {
        return RepositoryRoot() / relative;
    }
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    std::vector<std::wstring> Alerts()
    {
        std::vector<std::wstring> texts;
        for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }

    static std::vector<RecordedRequest> RequestsOf(int32_t code)
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == code)
                found.push_back(request);
        return found;
    }

    // The open documents whose record has the server id, writable and read-only alike.
    std::vector<KivraDocument> OpenWithId(int32_t docId)
    {
        std::vector<KivraDocument> all, found;
        KivraDocument::GetOpenDocumentsOfKind(kKivraDocLayout, all);
        for (const KivraDocument& document : all)
            if (document.GetDocId() == docId)
                found.push_back(document);
        return found;
    }

    // A check-out as a menu action runs it: on this thread, at once.
    std::unique_ptr<KivraORetirarPagina> CheckOut(const std::vector<int32_t>& pages, bool readOnly = false)
    {
        auto order = std::make_unique<KivraORetirarPagina>();
        order->SetReadOnly(readOnly);
        order->SetCheckoutLayout(true);
        order->SetCheckoutContent(true);
        for (int32_t page : pages)
            order->AddPage(page);
        order->Ejecutar();
        return order;
    }

    // Runs the work with another user's login, as that user's plug-in would talk to the server.
    void AsUser(int32_t userId, const std::function<void()>& work)
    {
        auto settings = tarvo::session::SessionSettings::Default();
        settings.userId = userId;
        tarvo::session::SessionLoginData other(settings);
        session_.GetWorkspace().AttachInterface(tarvo::session::kLoginDataIID, &other);
        TarvoLoginData::Instance().Attach();
        work();
        session_.GetWorkspace().AttachInterface(tarvo::session::kLoginDataIID, &tarvo_.LoginData());
        TarvoLoginData::Instance().Attach();
    }

    // The orders' entry points a test replaces, put back when the test ends.
    ScopedWorkflowSeams workflow_;
};
