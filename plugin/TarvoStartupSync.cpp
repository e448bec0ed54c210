#include "plugin/TarvoStartupSync.h"

#include "commonVrell/orders/TarvoLibraryCheckout.h"
#include "plugin/UILanguage.h"

#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/access/TarvoServerCall.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"

namespace
{
void FetchSchemaTranslations()
{
    TarvoServerCall call;
    SCGetSchemasTrans command;
    command.Set(SCGetSchemasTrans::Language, GetUILanguageCode());
    if (!call.Perform(command, nullptr, true))
        return;
    const auto catalogue = command.Get(SCGetSchemasTrans::Catalogue);
    if (catalogue.data() != nullptr && !catalogue.empty())
        MessageCatalog::BindMemoryCatalog("xsd", catalogue.data(), catalogue.size());
}
} // namespace

void LoadSchemaTranslations()
{
    // The schema names are a comfort: whatever goes wrong with them, start-up goes on.
    try
    {
        FetchSchemaTranslations();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Schema-name translations skipped: {}", e.what());
    }
    catch (...)
    {
        Logger::Instance().Log(Logger::Error, "Schema-name translations skipped: unknown failure");
    }
}

void SynchroniseWithServer()
{
    LoadSchemaTranslations();
    std::set<int32_t> ids;
    CollectAutoloadLibraries(ids);
    CollectOpenLibraries(ids);
    CheckoutLibraries(ids, library_checkout::kStartupRefresh);
}
