/*
 * Builds the process-wide catalogue of query objects once and answers lookups in it. The
 * constructor files the fixed objects, then asks the server for function-object types, then adds
 * an object per workflow and per server file type. All of them pass through File, which stores
 * them in one map that the lookups read. The first call to Instance therefore waits for the
 * server, and later calls just return the finished catalogue.
 */
#include "ui/queries/catalogue/TarvoQueryObjectManager.h"

#include "soap/Commands/SCGetPossibleObjectFunction.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/lookups/ServerFileTypes.h"
#include "soap/lookups/TarvoCEData.h"
#include "soap/lookups/TarvoCEManager.h"

TarvoQueryObjectManager& TarvoQueryObjectManager::Instance()
{
    static TarvoQueryObjectManager manager;
    return manager;
}

TarvoQueryObjectManager::~TarvoQueryObjectManager() = default;

TarvoQueryObjectManager::TarvoQueryObjectManager()
{
    File(new TarvoCQueryObjectPublication);
    File(new TarvoCQueryObjectInstanceGroup);
    File(new TarvoCQueryObjectInstPub);
    {
        // The braces end the call and its reply before the workflows and file types are read. If
        // the call fails, the catalogue is still built, without these types, and they are not
        // asked for again.
        SCGetPossibleObjectFunction command;
        TarvoServerCall call;
        if (call.Perform(command, nullptr, true))
            for (int i = 0; i < command.Count(SCGetPossibleObjectFunction::ObjectFunctions); ++i)
            {
                SDObjFunc type;
                if (command.GetElement(SCGetPossibleObjectFunction::ObjectFunctions, i, type))
                    File(new TarvoCQueryObjectObjFunc(type.Get(SDObjFunc::Name), type.Get(SDObjFunc::Id)));
            }
    }
    File(new TarvoCQueryObjectPage);
    File(new TarvoCQueryObjectEi);
    File(new TarvoCQueryObjectDocument);
    File(new TarvoCQueryObjectLibrary);
    File(new TarvoCQueryObjectFolder);
    File(new TarvoCQueryObjectPageADelete);
    File(new TarvoCQueryObjectTask);
    File(new TarvoCQueryObjectUser);
    File(new TarvoCQueryObjectDepartment);
    File(new TarvoCQueryObjectBinary);
    for (const auto& [id, workflow] : TarvoCEManager::Instance().GetCEs())
        File(new TarvoCQueryObjectAuxDataInstPub(workflow->GetName(), id));
    for (const ServerFileType& type : FetchServerFileTypes())
        File(new TarvoCQueryObjectAuxDataBinary(type.name, type.id));
}

void TarvoQueryObjectManager::File(TarvoCQueryObject* object)
{
    // Takes ownership. A later object with the same pair of kind and sub-kind deletes and replaces
    // the earlier one.
    objects_[{object->GetObjectKind(), object->GetSubKindId()}].reset(object);
}

const TarvoCQueryObject* TarvoQueryObjectManager::FindObject(int32_t objectKind, int32_t subKindId) const
{
    const auto found = objects_.find({objectKind, subKindId});
    return found != objects_.end() ? found->second.get() : nullptr;
}

const TarvoCQueryField* TarvoQueryObjectManager::FindField(int32_t objectKind, int32_t subKindId,
                                                           int32_t column) const
{
    const TarvoCQueryObject* object = FindObject(objectKind, subKindId);
    return object != nullptr ? object->FindField(column) : nullptr;
}
