/*
 * Turns server lookup records into plain structs that own their values, so the results can outlive
 * the records they were read from. Each constructor reads single fields by the record class's
 * field constants in its initializer list. Departments, function object types and actions also
 * walk a list in the constructor body, and a function object type builds its nested names from
 * element records. Nothing here validates or translates a value.
 */
#include "soap/lookups/TarvoGlobalRecords.h"

#include "soap/records/LookupRecords.h"
#include "soap/records/ServerObjects.h"

TarvoUserData::TarvoUserData(const SOUser& record)
    : id(record.Get(SOUser::Id)), name(record.Get(SOUser::Name)), secondName(record.Get(SOUser::Item3))
{
}

TarvoDepartmentData::TarvoDepartmentData(const SODepartment& record)
    : id(record.Get(SODepartment::Id)), name(record.Get(SODepartment::Name))
{
    // The positions cross over in name only: FirstIds fills item4Ids and SecondIds fills item5Ids.
    // Both are sets, so ids sent as 7, 3, 7 are kept as 3, 7; neither the server's order nor
    // repeats survive.
    for (int i = 0, n = record.Count(SODepartment::FirstIds); i < n; ++i)
        item4Ids.insert(record.GetAt(SODepartment::FirstIds, i));
    for (int i = 0, n = record.Count(SODepartment::SecondIds); i < n; ++i)
        item5Ids.insert(record.GetAt(SODepartment::SecondIds, i));
}

// The array index is the item position minus 3, so Item3 lands in items3To7[0] and Item7 in
// items3To7[4]. Keep the five reads in this order, since the braces fill the array by position.
TarvoObjFuncTypeData::ObjFuncName::ObjFuncName(const SDObjFuncName& record)
    : id(record.Get(SDObjFuncName::Id)), name(record.Get(SDObjFuncName::Name)),
      text(record.Get(SDObjFuncName::Item2)), items3To7{record.Get(SDObjFuncName::Item3),
                                                        record.Get(SDObjFuncName::Item4),
                                                        record.Get(SDObjFuncName::Item5),
                                                        record.Get(SDObjFuncName::Item6),
                                                        record.Get(SDObjFuncName::Item7)},
      flag(record.Get(SDObjFuncName::Item8)), item11(record.Get(SDObjFuncName::Item11))
{
}

TarvoObjFuncTypeData::TarvoObjFuncTypeData(const SDObjFuncType& record)
    : id(record.Get(SDObjFuncType::Id)), name(record.Get(SDObjFuncType::Name)),
      item2(record.Get(SDObjFuncType::Item2)), item3(record.Get(SDObjFuncType::Item3)),
      item5(record.Get(SDObjFuncType::Item5))
{
    // A skipped element leaves no gap, so an index into names need not match the record's. If the
    // second of three cannot be read, elements 0 and 2 end up at 0 and 1.
    for (int i = 0, n = record.Count(SDObjFuncType::Names); i < n; ++i)
    {
        // A new record for each pass keeps one element's values from reaching the next.
        SDObjFuncName entry;
        // emplace_back calls the explicit ObjFuncName constructor on the entry; push_back(entry)
        // would not compile.
        if (record.GetElement(SDObjFuncType::Names, i, entry))
            names.emplace_back(entry);
    }
}

TarvoActionData::TarvoActionData(const SDAction& record)
    : id(record.Get(SDAction::Id)), name(record.Get(SDAction::Name)), text(record.Get(SDAction::Item2)),
      item3(record.Get(SDAction::Item3))
{
    // The map sorts by workflow id, not by the server's order. Relations (5, 1) and then (5, 2)
    // leave the single entry 5 to (5, 2), and a relation that cannot be read adds no entry.
    for (int i = 0, n = record.Count(SDAction::PageStages); i < n; ++i)
    {
        SDCEPageStageRel relation;
        if (record.GetElement(SDAction::PageStages, i, relation))
            pageStages[relation.Get(SDCEPageStageRel::CEId)] = {relation.Get(SDCEPageStageRel::CEId),
                                                                relation.Get(SDCEPageStageRel::PageStageId)};
    }
}

// Only the entry's own id and text are kept, not the list it belongs to, so whoever stores entries
// has to keep them grouped by list.
TarvoDefAuxDataListEntry::TarvoDefAuxDataListEntry(const SDDefAuxDataList& record)
    : id(record.Get(SDDefAuxDataList::EntryId)), text(record.Get(SDDefAuxDataList::Entry))
{
}

TarvoEIClassData::TarvoEIClassData(const SDEIType& record)
    : id(record.Get(SDEIType::Id)), item2(record.Get(SDEIType::Item2)), name(record.Get(SDEIType::Name)),
      flag3(record.Get(SDEIType::Item3)), flag4(record.Get(SDEIType::Item4))
{
}

TarvoObjFuncClassData::TarvoObjFuncClassData(const SDObjFuncClass& record)
    : id(record.Get(SDObjFuncClass::Id)), name(record.Get(SDObjFuncClass::Name)),
      item2(record.Get(SDObjFuncClass::Item2))
{
}

TarvoGenTaskNameData::TarvoGenTaskNameData(const SDGeneratorTaskName& record)
    : id(record.Get(SDGeneratorTaskName::Id)), name(record.Get(SDGeneratorTaskName::Name)),
      text(record.Get(SDGeneratorTaskName::Item2)), flag(record.Get(SDGeneratorTaskName::Item3))
{
}

// The target is copied unchecked, so code that switches on it must cope with other values.
TarvoGenDocNameData::TarvoGenDocNameData(const SDGeneratorDocName& record)
    : id(record.Get(SDGeneratorDocName::Id)), name(record.Get(SDGeneratorDocName::Name)),
      text(record.Get(SDGeneratorDocName::Item2)), flag(record.Get(SDGeneratorDocName::Item3)),
      target(record.Get(SDGeneratorDocName::Target))
{
}

TarvoSchemaData::TarvoSchemaData(const SDSchema& record)
    : id(record.Get(SDSchema::Id)), flag(record.Get(SDSchema::Item3)), item2(record.Get(SDSchema::Item2)),
      name(record.Get(SDSchema::Name)), item4(record.Get(SDSchema::Item4))
{
}

TarvoCustomPIData::TarvoCustomPIData(const SDCustomPIData& record)
    : id(record.Get(SDCustomPIData::Id)), item5(record.Get(SDCustomPIData::Item5)),
      name(record.Get(SDCustomPIData::Name)), item2(record.Get(SDCustomPIData::Item2)),
      item3(record.Get(SDCustomPIData::Item3)), item4(record.Get(SDCustomPIData::Item4))
{
}

TarvoBinaryFileTypeData::TarvoBinaryFileTypeData(const SDBinaryFileType& record)
    : id(record.Get(SDBinaryFileType::Id)), name(record.Get(SDBinaryFileType::Name))
{
}

// The default mark is copied stage by stage without looking at other stages, so more than one
// stage can carry it.
TarvoBinaryStageData::TarvoBinaryStageData(const SDBinaryStage& record)
    : id(record.Get(SDBinaryStage::Id)), name(record.Get(SDBinaryStage::Name)),
      item2(record.Get(SDBinaryStage::Item2)), item3(record.Get(SDBinaryStage::Item3)),
      flag5(record.Get(SDBinaryStage::Item5)), item4(record.Get(SDBinaryStage::Item4)),
      isDefault(record.Get(SDBinaryStage::IsDefault))
{
}

// Leaves pages empty and pagesLoaded false, so an empty list here means the pages were not loaded,
// not that the layout has none.
TarvoDummyLayoutData::TarvoDummyLayoutData(const SDDummyLayout& record)
    : id(record.Get(SDDummyLayout::Id)), name(record.Get(SDDummyLayout::Name)),
      item2(record.Get(SDDummyLayout::Item2)), item3(record.Get(SDDummyLayout::Item3)),
      item4(record.Get(SDDummyLayout::Item4))
{
}
