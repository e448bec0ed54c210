#include "plugin/NorlaAnnotServices.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "plugin/NorlaAnnotScriptCommand.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"

namespace
{
int saveResponders[2] = {};

void StoreLocalUsers(const host::SignalData& signal)
{
    if (signal.document == nullptr || !NorlaLocalLoginUtils::IsLocalModeActive())
        return;
    // The document's own users are kept beside those of this run.
    const host::UIDRef document{signal.document, host::Database::kRootUID};
    NorlaLocalLoginUtils::GetInstance().MergeDocumentUsers(document);
    NorlaLocalLoginUtils::GetInstance().StoreUsersInDocument(document);
}
} // namespace

namespace NorlaAnnotServices
{
void Install(host::Session& session)
{
    session.GetObjectInterfaces().Add(kNorlaAnnotDocIID,
                                      [](host::Database& database, host::UID uid) -> std::unique_ptr<host::IPMUnknown>
                                      {
                                          auto* document = dynamic_cast<host::Document*>(&database);
                                          if (document == nullptr || uid != host::Database::kRootUID)
                                              return nullptr;
                                          return std::make_unique<NorlaAnnotDoc>(*document);
                                      });
    host::ScriptHooks::Instance().Register("annot", RunAnnotScriptCommand);
    auto& responders = session.GetApplication().GetResponders();
    saveResponders[0] = responders.Add(host::DocumentSignal::BeforeSave, StoreLocalUsers);
    saveResponders[1] = responders.Add(host::DocumentSignal::BeforeSaveAs, StoreLocalUsers);
}

void Remove(host::Session& session)
{
    session.GetObjectInterfaces().Remove(kNorlaAnnotDocIID);
    host::ScriptHooks::Instance().Unregister("annot");
    for (int& responder : saveResponders)
    {
        if (responder != 0)
            session.GetApplication().GetResponders().Remove(responder);
        responder = 0;
    }
}
} // namespace NorlaAnnotServices
