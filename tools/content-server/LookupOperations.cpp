// Lookup tables: each answer is the data of a file of lookups/, the whole table or, for tables
// kept per workflow, list, file type, instance, user or language, the one named by the first
// parameter. A table the fixture does not hold answers as empty. Users and departments are the
// fixture's objects of those kinds.
#include "tools/content-server/OperationHandlers.h"

#include "common/TextConversions.h"
#include "soap/Commands/SCExportGroup.h"
#include "soap/Commands/SCGetAISetup.h"
#include "soap/Commands/SCGetActions.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetBinFileProperties.h"
#include "soap/Commands/SCGetBinaryFileType.h"
#include "soap/Commands/SCGetBinaryStage.h"
#include "soap/Commands/SCGetCE.h"
#include "soap/Commands/SCGetCEPageStages.h"
#include "soap/Commands/SCGetCustomPIData.h"
#include "soap/Commands/SCGetDefAuxDataDocuments.h"
#include "soap/Commands/SCGetDefAuxDataEI.h"
#include "soap/Commands/SCGetDefAuxDataInstPub.h"
#include "soap/Commands/SCGetDefAuxDataLibraries.h"
#include "soap/Commands/SCGetDefAuxDataList.h"
#include "soap/Commands/SCGetDefAuxDataPublicity.h"
#include "soap/Commands/SCGetDepartments.h"
#include "soap/Commands/SCGetDummyLayout.h"
#include "soap/Commands/SCGetEITypes.h"
#include "soap/Commands/SCGetEiStages.h"
#include "soap/Commands/SCGetExportGroupList.h"
#include "soap/Commands/SCGetFileTypes.h"
#include "soap/Commands/SCGetGeneratorsDocName.h"
#include "soap/Commands/SCGetGeneratorsTaskName.h"
#include "soap/Commands/SCGetGroupInstStages.h"
#include "soap/Commands/SCGetInstPubStages.h"
#include "soap/Commands/SCGetObjFuncClass.h"
#include "soap/Commands/SCGetObjFuncStages.h"
#include "soap/Commands/SCGetObjFuncTypes.h"
#include "soap/Commands/SCGetPossibleObjectFunction.h"
#include "soap/Commands/SCGetSchemas.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/Commands/SCGetUsers.h"
#include "soap/Commands/SCGetValidNextEIStages.h"
#include "soap/Commands/SCGetValidNextPageStages.h"
#include "soap/Commands/SCGetVirtualPath.h"

namespace
{
// Tells only how an answer looks when the fixture has no such table. Data that is found goes out
// as it stands and is not checked against the shape.
enum class Shape
{
    List,    // a list of records at position 0
    Records, // the records directly in the data
    Stages,  // a list of page stages and the final stage's id
    Bytes,   // one base64 item
    Text,    // one narrow text
};

// One row per command that a file can answer. The name is both the table's name in the store and
// its file or folder name below lookups/, so renaming it here means renaming the fixture too.
struct LookupTable
{
    int32_t commandType;
    const char* name;
    bool keyed; // by the first parameter
    Shape shape;
};

// A new table needs only a row here. With keyed true the command's first parameter picks the file:
// EiStages asked with 3 answers lookups/EiStages/3.xml. With keyed false the parameters are
// ignored, so Schemas answers lookups/Schemas.xml whatever is sent. Set keyed only where the first
// parameter really is the key, or the lookup will miss and the answer will be empty.
const LookupTable kTables[] = {
    {SCGetCE::kCode, "CE", false, Shape::List},
    {SCGetCEPageStages::kCode, "PageStages", true, Shape::Stages},
    {SCGetInstPubStages::kCode, "InstPubStages", true, Shape::List},
    {SCGetGroupInstStages::kCode, "GroupInstStages", true, Shape::List},
    {SCGetEiStages::kCode, "EiStages", true, Shape::List},
    {SCGetDefAuxDataPublicity::kCode, "PublicityAuxData", true, Shape::List},
    {SCGetVirtualPath::kCode, "VirtualPaths", true, Shape::List},
    {SCGetObjFuncStages::kCode, "ObjFuncStages", true, Shape::List},
    {SCGetValidNextPageStages::kCode, "ValidNextPageStages", true, Shape::List},
    {SCGetValidNextEIStages::kCode, "ValidNextEIStages", true, Shape::List},
    {SCGetEITypes::kCode, "EITypes", false, Shape::Records},
    {SCGetSchemas::kCode, "Schemas", false, Shape::List},
    {SCGetSchemasTrans::kCode, "SchemasTrans", true, Shape::Bytes},
    {SCGetObjFuncTypes::kCode, "ObjFuncTypes", false, Shape::List},
    {SCGetObjFuncClass::kCode, "ObjFuncClasses", false, Shape::List},
    {SCGetActions::kCode, "Actions", false, Shape::List},
    {SCGetDefAuxDataList::kCode, "AuxDataLists", true, Shape::List},
    {SCGetDefAuxDataEI::kCode, "EIAuxData", false, Shape::List},
    {SCGetDefAuxDataLibraries::kCode, "LibraryAuxData", false, Shape::List},
    {SCGetDefAuxDataDocuments::kCode, "DocumentAuxData", false, Shape::List},
    {SCGetDefAuxDataInstPub::kCode, "InstPubAuxData", true, Shape::Records},
    {SCGetGeneratorsDocName::kCode, "DocNameGenerators", false, Shape::List},
    {SCGetGeneratorsTaskName::kCode, "TaskNameGenerators", false, Shape::List},
    {SCGetCustomPIData::kCode, "CustomPIData", false, Shape::List},
    {SCGetDummyLayout::kCode, "DummyLayouts", false, Shape::Records},
    {SCGetExportGroupList::kCode, "ExportGroups", false, Shape::List},
    {SCExportGroup::kCode, "ExportGroup", true, Shape::List},
    {SCGetAISetup::kCode, "AISetup", false, Shape::Text},
    {SCGetBinaryFileType::kCode, "BinaryFileTypes", false, Shape::List},
    {SCGetBinaryStage::kCode, "BinaryStages", true, Shape::List},
    {SCGetFileTypes::kCode, "FileTypes", false, Shape::List},
    {SCGetBinFileProperties::kCode, "BinFileProperties", true, Shape::List},
    {SCGetPossibleObjectFunction::kCode, "ObjectFunctions", false, Shape::List},
    {SCGetAutoloadLibrary::kCode, "AutoloadLibraries", true, Shape::List},
};

// Builds the smallest answer that still has the items its shape promises, so a client reading by
// position finds an empty list or value where it expects one.
WireItem EmptyAnswer(Shape shape)
{
    switch (shape)
    {
    case Shape::List:
        // The outer array is the data and the inner one the empty list at position 0; Records
        // below has no such inner list.
        return WireItem::Array({WireItem::Array({})});
    case Shape::Records:
        return WireItem::Array({});
    case Shape::Stages:
        // The final stage's id must be present even without stages, so it is sent as 0.
        return WireItem::Array({WireItem::Array({}), WireItem::Int(0)});
    case Shape::Bytes:
        return WireItem::Array({WireItem::Base64({})});
    case Shape::Text:
        return WireItem::Array({WireItem::CString({})});
    }
    // Reached only for a value outside the enumeration, since each shape returns above.
    return WireItem::Array({});
}

// The first parameter as the key of a table: a number or a text.
std::string KeyOf(const RecordedRequest& request)
{
    // No parameters gives an empty key, the same one the tables without a key use, so the lookup
    // is then for the whole table.
    if (request.params.items.empty())
        return {};
    const WireItem& first = request.params.items.front();
    // The kind decides which member holds the value. A number such as 12 becomes "12", matching a
    // file named 12.xml.
    switch (first.kind)
    {
    case WireItem::Kind::Int:
        return std::to_string(first.integer);
    case WireItem::Kind::CString:
        return first.narrow;
    case WireItem::Kind::String:
        // The store's keys are narrow strings, so wide text is converted to UTF-8 before it is
        // compared with them.
        return WideToUtf8(first.text);
    // Other kinds cannot serve as a key and count as no key at all.
    default:
        return {};
    }
}

// Every object of the kind, in id order, directly in the data.
void InstallObjectTable(ContentServer& server, const std::shared_ptr<ContentModel>& model,
                        int32_t commandType, int kind)
{
    // The handler runs long after this function has returned, so the kind is captured by value.
    Handle(server, model, commandType,
           [kind](const RecordedRequest&, ScriptedReply& reply, ContentModel& content)
           {
               std::vector<WireItem> records;
               // The store is read on every request, so objects put or removed since the start
               // show up in the next answer. A kind without objects gives an empty array.
               for (int id : content.Store().Ids(kind))
                   records.push_back(*content.Store().Find(kind, id));
               reply.data = WireItem::Array(std::move(records));
           });
}
} // namespace

void InstallLookups(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    // Each handler gets its own copy of its row. The name inside is a pointer to a string literal,
    // which lives as long as the program.
    for (const LookupTable& table : kTables)
        Handle(server, model, table.commandType,
               [table](const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
               {
                   // A table without a key passes an empty string, which is also Lookup's default
                   // for its key.
                   const auto data =
                       content.Store().Lookup(table.name, table.keyed ? KeyOf(request) : std::string());
                   // The empty answer is used only when the store has nothing under that name and
                   // key; a table that exists but has no rows is sent unchanged.
                   reply.data = data ? *data : EmptyAnswer(table.shape);
               });
    // These two come from the object store instead of lookups/, so they list the same records that
    // Find returns for these kinds.
    InstallObjectTable(server, model, SCGetUsers::kCode, SOUser::kKind);
    InstallObjectTable(server, model, SCGetDepartments::kCode, SODepartment::kKind);
}
