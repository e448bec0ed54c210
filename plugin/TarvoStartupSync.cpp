#include "plugin/TarvoStartupSync.h"

#include "commonVrell/orders/TarvoLibraryCheckout.h"
#include "plugin/UILanguage.h"

#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/access/TarvoServerCall.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"

namespace
{
// False when the server could not be reached at all.
bool FetchSchemaTranslations()
{
    TarvoServerCall call;
    SCGetSchemasTrans command;
    command.Set(SCGetSchemasTrans::Language, GetUILanguageCode());
    if (!call.Perform(command, nullptr, true))
        return !call.GetFailure().ServerUnreachable();
    const auto catalogue = command.Get(SCGetSchemasTrans::Catalogue);
    if (catalogue.data() != nullptr && !catalogue.empty())
        MessageCatalog::BindMemoryCatalog("xsd", catalogue.data(), catalogue.size());
    return true;
}
} // namespace

bool LoadSchemaTranslations()
{
    // The schema names are a comfort: whatever goes wrong with them, start-up goes on.
    try
    {
        return FetchSchemaTranslations();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Schema-name translations skipped: {}", e.what());
    }
    catch (...)
    {
        Logger::Instance().Log(Logger::Error, "Schema-name translations skipped: unknown failure");
    }
    return true;
}

void SynchroniseWithServer()
{
    // A server that cannot be reached has been named to the user once; the libraries' calls
    // would only say it again.
    if (!LoadSchemaTranslations())
    {
        Logger::Instance().Log(Logger::Warn, "Start-up: the server cannot be reached, libraries not loaded");
        return;
    }
    std::set<int32_t> ids;
    CollectAutoloadLibraries(ids);
    CollectOpenLibraries(ids);
    CheckoutLibraries(ids, library_checkout::kStartupRefresh);
}
