#include "plugin/TarvoStartupSync.h"

#include "commonVrell/orders/TarvoLibraryCheckout.h"
#include "plugin/UILanguage.h"

#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/access/TarvoServerCall.h"

#include "common/MessageCatalog.h"

void LoadSchemaTranslations()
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

void SynchroniseWithServer()
{
    LoadSchemaTranslations();
    std::set<int32_t> ids;
    CollectAutoloadLibraries(ids);
    CollectOpenLibraries(ids);
    CheckoutLibraries(ids, library_checkout::kStartupRefresh);
}
