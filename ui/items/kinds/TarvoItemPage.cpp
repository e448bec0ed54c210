/*
 * Derives a page's display texts and colour from its record, and fills its parent, extra
 * properties, channels and function ids.
 */
#include "ui/items/kinds/TarvoItemPage.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

std::wstring TarvoItemPage::GetName() const
{
    return IntToWide(GetTarvoNumber(), "C");
}

TarvoItemPage* TarvoItemPage::FromItem(TarvoItem* item)
{
    // The kind is compared first, so the cast is tried only on items of the page kind.
    return item != nullptr && item->GetType() == kKind ? dynamic_cast<TarvoItemPage*>(item) : nullptr;
}

const TarvoItemPage* TarvoItemPage::FromItem(const TarvoItem* item)
{
    // Drops const only to share the check above; the return type restores it.
    return FromItem(const_cast<TarvoItem*>(item));
}

std::wstring TarvoItemPage::GetTypeName() const
{
    return TranslateText(L"Page");
}

std::wstring TarvoItemPage::GetDocumentVersionText() const
{
    return IntToWide(GetDocumentVersion(), "C");
}

int32_t TarvoItemPage::GetStageColour() const
{
    const int32_t colour = Read(SOPage::Colour);
    return colour != 0 ? colour : 0xFFFFFF;
}

std::wstring TarvoItemPage::GetParentName() const
{
    // Peek borrows the parent, so there is no reference to release as there would be with
    // GetParent.
    return parent_.Peek() != nullptr ? parent_.Peek()->GetName() : std::wstring();
}

void TarvoItemPage::FillLists(const SOBase& record)
{
    parent_.Replace(GetSubArray(record.GetArray(), SOPage::Nested.kPosition));
    SetExtraProperties(record.Get(SOPage::ExtraProperties));
    SetChannels(record.Get(SOPage::Channels));
    objectFunctions_ = ReadObjectFunctionIds(record, SOPage::FunctionObjects);
}
