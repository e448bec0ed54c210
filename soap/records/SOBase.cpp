/*
 * Turns a raw item array into the wrapper class that fits its kind, and stamps the kind into newly
 * built objects. Create reads item 0 and picks a class by it; the wrapper then looks at the same
 * array, so nothing is copied and the caller keeps the array alive. A kind without a case gives
 * null, which callers must test for.
 */
#include "soap/records/SOBase.h"

#include "soap/records/ServerObjects.h"
#include "soap/records/TarvoObjectKind.h"

SOBase::SOBase(int32_t kind, struct soap* context, int itemCount) : SoapData(itemCount, context)
{
    // Runs after SoapData has sized the array, so slot 0 exists to take the kind.
    Set(Kind, kind);
}

std::unique_ptr<SOBase> SOBase::Create(norlas__array* array)
{
    if (array == nullptr)
        return nullptr;
    switch (GetIntItem(array, 0))
    {
    case kObjectKindPublication:
        return std::make_unique<SOPublication>(array);
    case kObjectKindInstanceGroup:
        return std::make_unique<SOInstanceGroup>(array);
    case kObjectKindInstancePub:
        return std::make_unique<SOPubInstance>(array);
    case kObjectKindObjFunc:
        return std::make_unique<SOObjFuncReal>(array);
    case kObjectKindPage:
        return std::make_unique<SOPage>(array);
    case kObjectKindEI:
        return std::make_unique<SOInfEntity>(array);
    case kObjectKindDocument:
        return std::make_unique<SODocument>(array);
    case kObjectKindLibrary:
        return std::make_unique<SOLibrary>(array);
    case kObjectKindAd:
        return std::make_unique<SOPublicity>(array);
    case kObjectKindFolder:
        return std::make_unique<SOFolder>(array);
    case kObjectKindTask:
        return std::make_unique<SOTask>(array);
    case kObjectKindUser:
        return std::make_unique<SOUser>(array);
    case kObjectKindDepartment:
        return std::make_unique<SODepartment>(array);
    case kObjectKindBinary:
        return std::make_unique<SOBinaries>(array);
    case kObjectKindSketch:
        return std::make_unique<SOSketches>(array);
    default:
        return nullptr;
    }
}
