#include "ui/items/kinds/TarvoItemObjFunc.h"

#include "soap/records/ServerObjects.h"

void TarvoItemObjFunc::Fill(const SOBase& record)
{
    using R = SOObjFuncReal;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    observations_ = record.Get(R::Observations);
    objFuncType_ = record.Get(R::Item3);
    colourId_ = record.Get(R::Colour);
    kept_.KeepInt(record, {7, 9, 11, 14, 16, 19, 26, 32, 33});
    stageId_ = record.Get(R::StageId);
    classId_ = record.Get(R::ClassId);
    ceId_ = record.Get(R::Item12);
    schemaId_ = record.Get(R::SchemaId);
    contentsSequence_ = record.Get(R::ContentsSequence);
    trackChanges_ = record.Get(R::Item29);
    publicationInstanceName_ = record.Get(R::Item21);
    text22_ = record.Get(R::Item22);
    typeName_ = record.Get(R::Item31);
    dateTime34_ = record.Get(R::Item34);
    docStylesName_ = record.Get(R::StylesDocName);

    parent_.Replace(GetSubArray(record.GetArray(), R::Nested.kPosition));
    SetExtraProperties(record.Get(R::ExtraProperties));
    pageStages_ = ReadPageStages(record.Get(R::PageStages));
    SetChannels(record.Get(R::Channels));
}
