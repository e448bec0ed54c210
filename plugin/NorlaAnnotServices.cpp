#include "plugin/NorlaAnnotServices.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "plugin/NorlaAnnotScriptCommand.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"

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
}

void Remove(host::Session& session)
{
    session.GetObjectInterfaces().Remove(kNorlaAnnotDocIID);
    host::ScriptHooks::Instance().Unregister("annot");
}
} // namespace NorlaAnnotServices
