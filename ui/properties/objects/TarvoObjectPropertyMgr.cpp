/*
 * Builds one description object per object kind and hands it out by the code that the object
 * itself reports. The first call to Instance constructs them all in a fixed order; later calls
 * only search the finished map, which does not change again. A code with no entry gives null, so
 * callers test the pointer before using it.
 */
#include "ui/properties/objects/TarvoObjectPropertyMgr.h"

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

TarvoObjectPropertyMgr& TarvoObjectPropertyMgr::Instance()
{
    static TarvoObjectPropertyMgr manager;
    return manager;
}

TarvoObjectPropertyMgr::TarvoObjectPropertyMgr()
{
    // The order of the constructors' server calls (library, document, then entity definitions).
    auto add = [this](std::unique_ptr<TarvoObjectProperty> kind)
    {
        // emplace keeps an existing entry, so if two kinds reported the same code, the first one
        // added would stay and the later one be destroyed.
        const int32_t code = kind->GetKind();
        kinds_.emplace(code, std::move(kind));
    };
    add(std::make_unique<TarvoObjectPropertyLibrary>());
    add(std::make_unique<TarvoObjectPropertyDocument>());
    add(std::make_unique<TarvoObjectPropertyPublication>());
    add(std::make_unique<TarvoObjectPropertyGroupInstance>());
    add(std::make_unique<TarvoObjectPropertyPublicationInstance>());
    add(std::make_unique<TarvoObjectPropertyRealFunctionObject>());
    add(std::make_unique<TarvoObjectPropertyPage>());
    add(std::make_unique<TarvoObjectPropertyEI>());
    add(std::make_unique<TarvoObjectPropertyAd>());
    add(std::make_unique<TarvoObjectPropertyFolder>());
    add(std::make_unique<TarvoObjectPropertyTask>());
    add(std::make_unique<TarvoObjectPropertyUser>());
    add(std::make_unique<TarvoObjectPropertyDepartment>());
    add(std::make_unique<TarvoObjectPropertyBinary>());
    add(std::make_unique<TarvoObjectPropertySketch>());
}

const TarvoObjectProperty* TarvoObjectPropertyMgr::GetObjectProperty(int32_t kind) const
{
    const auto found = kinds_.find(kind);
    return found != kinds_.end() ? found->second.get() : nullptr;
}
