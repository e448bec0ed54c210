/*
 * Copies workflow stage, definition and path records into structs that own their values, and
 * decides whether a stage change is allowed. The constructors only read fields; the check works
 * purely on the transition list held in its own struct, which other code has to fill first.
 */
#include "soap/lookups/TarvoWorkflowRecords.h"

#include "soap/records/WorkflowRecords.h"

#include <algorithm>

// The order value is only stored; sorting stages by it is left to the user of the data.
TarvoPageStageData::TarvoPageStageData(const SDCEPageStage& record)
    : id(record.Get(SDCEPageStage::StageId)), name(record.Get(SDCEPageStage::Name)),
      colour(record.Get(SDCEPageStage::Colour)), order(record.Get(SDCEPageStage::Order))
{
}

TarvoIPStageData::TarvoIPStageData(const SDInstPubStage& record)
    : id(record.Get(SDInstPubStage::Id)), name(record.Get(SDInstPubStage::Name)),
      item2(record.Get(SDInstPubStage::Item2)), item3(record.Get(SDInstPubStage::Item3))
{
}

TarvoGIStageData::TarvoGIStageData(const SDGroupInstStage& record)
    : id(record.Get(SDGroupInstStage::Id)), name(record.Get(SDGroupInstStage::Name)),
      item2(record.Get(SDGroupInstStage::Item2)), item3(record.Get(SDGroupInstStage::Item3)),
      flag(record.Get(SDGroupInstStage::Item4))
{
}

TarvoEiStageData::TarvoEiStageData(const SDEiStage& record)
    : id(record.Get(SDEiStage::Id)), name(record.Get(SDEiStage::Name)), item2(record.Get(SDEiStage::Item2)),
      item3(record.Get(SDEiStage::Item3))
{
}

TarvoObjFuncStageData::TarvoObjFuncStageData(const SDObjFuncStage& record)
    : id(record.Get(SDObjFuncStage::Id)), name(record.Get(SDObjFuncStage::Name)),
      item2(record.Get(SDObjFuncStage::Item2)), item3(record.Get(SDObjFuncStage::Item3)),
      flag4(record.Get(SDObjFuncStage::Item4)), item6(record.Get(SDObjFuncStage::Item6)),
      flag5(record.Get(SDObjFuncStage::Item5))
{
}

// The choice list id is copied whatever the value type is, so its presence alone does not show
// that the definition uses a list.
TarvoDefAuxData::TarvoDefAuxData(const SDDefAuxData& record)
    : name(record.Get(SDDefAuxData::Name)), id(record.Get(SDDefAuxData::DefinitionId)),
      valueType(record.Get(SDDefAuxData::ValueType)), choiceListId(record.Get(SDDefAuxData::ChoiceListId)),
      flag(record.Get(SDDefAuxData::Item4))
{
}

TarvoVirtualPathData::TarvoVirtualPathData(const SDVirtualPath& record)
    : id(record.Get(SDVirtualPath::Id)), item2(record.Get(SDVirtualPath::Item2)),
      name(record.Get(SDVirtualPath::Name)), item3(record.Get(SDVirtualPath::Item3)),
      item4(record.Get(SDVirtualPath::Item4)), value(record.Get(SDVirtualPath::Value))
{
}

// ceId is not consulted, so the caller must pick the data of the right workflow first.
bool TarvoValidNextStageData::IsValidTransition(const NextStage& nextStage) const
{
    // Pairs are directed and compared on both ids. With only (1, 2) listed, 1 to 2 and 3 to 3 pass
    // but 2 to 1 fails; an empty list allows only staying put.
    return nextStage.stageId == nextStage.nextStageId ||
           std::find(nextStages.begin(), nextStages.end(), nextStage) != nextStages.end();
}
