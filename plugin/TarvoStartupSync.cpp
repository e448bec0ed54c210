#include "TarvoStartupSync.h"

#include "TarvoLibraryCheckout.h"
#include "UILanguage.h"

#include "SCGetSchemasTrans.h"
#include "TarvoServerCall.h"

#include <MessageCatalog.h>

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
    CheckoutLibraries(ids, true, true, false);
}
