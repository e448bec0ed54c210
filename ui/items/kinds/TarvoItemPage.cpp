#include "ui/items/kinds/TarvoItemPage.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

std::wstring TarvoItemPage::GetName() const
{
    return IntToWide(tarvoNumber_, "C");
}

std::wstring TarvoItemPage::GetTypeName() const
{
    return TranslateText(L"Page");
}

TarvoItemPage* TarvoItemPage::FromItem(TarvoItem* item)
{
    return item != nullptr && item->GetType() == kKind ? static_cast<TarvoItemPage*>(item) : nullptr;
}

std::wstring TarvoItemPage::GetDocumentVersionText() const
{
    return IntToWide(documentVersion_, "C");
}

std::wstring TarvoItemPage::GetParentName() const
{
    return parent_.Peek() != nullptr ? parent_.Peek()->GetName() : std::wstring();
}

void TarvoItemPage::Fill(const SOBase& record)
{
    name_ = record.Get(SOPage::Name);
    observations_ = record.Get(SOPage::Observations);
    id_ = record.Get(SOPage::Id);
    stageId_ = record.Get(SOPage::PageStageId);
    documentId_ = record.Get(SOPage::DocumentId);
    documentVersion_ = record.Get(SOPage::Item8);
    ceId_ = record.Get(SOPage::WorkflowId);
    lastCheckInDate_ = record.Get(SOPage::LastCheckInDate);
    tarvoNumber_ = record.Get(SOPage::ServerNumber);
    numberOfInks_ = record.Get(SOPage::InkCount);
    pageNumberInDocument_ = record.Get(SOPage::DocumentPageCount);
    templateId_ = record.Get(SOPage::Item20);
    columns_ = record.Get(SOPage::Columns);
    rows_ = record.Get(SOPage::Rows);
    horizontalGutter_ = record.Get(SOPage::HorizontalGutter) / 1000.0;
    verticalGutter_ = record.Get(SOPage::VerticalGutter) / 1000.0;
    publicationInstanceName_ = record.Get(SOPage::Item27);
    layoutCheckedOutBy_ = record.Get(SOPage::LayoutCheckedOutBy);
    folio_ = record.Get(SOPage::Item29);
    stageColour_ = record.Get(SOPage::Colour);
    if (stageColour_ == 0)
        stageColour_ = 0xFFFFFF;
    contentCheckedOutBy_ = record.Get(SOPage::ContentCheckedOutBy);
    inDesignNumber_ = record.Get(SOPage::InDesignPageNumber);
    pdfValid_ = record.Get(SOPage::PdfValid);
    side_ = record.Get(SOPage::Item42);
    documentName_ = record.Get(SOPage::Item44);
    kept_.KeepInt(record, {5, 9, 10, 11, 14, 33, 43});
    kept_.KeepFlag(record, {15, 41});
    kept_.KeepText(record, {21, 26});
    name_ = GetName();

    parent_.Replace(GetSubArray(record.GetArray(), SOPage::Nested.kPosition));
    SetExtraProperties(record.Get(SOPage::ExtraProperties));
    SetChannels(record.Get(SOPage::Channels));
    objectFunctions_ = ReadObjectFunctionIds(record.Get(SOPage::FunctionObjects));
}
