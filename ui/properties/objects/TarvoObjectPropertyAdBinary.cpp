// Adverts and binary assets.

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/MessageCatalog.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemBinary.h"
#include "ui/items/kinds/TarvoItemPublicity.h"

#include <fmt/format.h>

// A virtual call inside a constructor runs the version of the class under construction, so this
// reaches the advert's own LoadFilterProperties. The same call from the base constructor would run
// the empty base version, which is why a kind with filter columns needs its own constructor.
TarvoObjectPropertyAd::TarvoObjectPropertyAd()
{
    LoadFilterProperties();
}

// Adds the rows in table order. The keys are bare column names, without the "Ad." prefix that the
// property rows below carry.
void TarvoObjectPropertyAd::LoadFilterProperties()
{
    using T = std::pair<int32_t, const wchar_t*>;
    // Built once, on the first call. The raw label and key pointers stay valid because they point
    // at string literals.
    static const std::pair<T, const char*> rows[] = {
        {{TarvoPropertyType::Text, L"Code"}, "Code"},
        {{TarvoPropertyType::Integer, L"Width"}, "Width"},
        {{TarvoPropertyType::Integer, L"Height"}, "Height"},
        {{TarvoPropertyType::Text, L"Observations"}, "Observations"},
        {{TarvoPropertyType::Integer, L"Folio"}, "Folio"},
        {{TarvoPropertyType::Integer, L"Color"}, "Color"},
        {{TarvoPropertyType::Integer, L"Odd Even"}, "OddEven"},
    };
    for (const auto& [typeAndLabel, key] : rows)
        AddFilterProperty(FilterRow(typeAndLabel.first, typeAndLabel.second, key));
}

void TarvoObjectPropertyAd::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    // Null for a null item, for another class and for the right class with another kind code. The
    // rows then stay untouched, without even the base rows.
    const auto* advert = ItemOfKind<TarvoItemPublicity>(item, GetKind());
    if (advert == nullptr)
        return;
    // Puts the base rows ahead of the advert's own. The class name in front is needed: an
    // unqualified call would be virtual and recurse into this method.
    TarvoObjectProperty::GetProperties(rows, item);
    // The edit flags from here on are plain true instead of calls to IsEditable. Both agree as
    // long as IsEditable refuses none of these keys, so a key refused there must be changed here
    // too.
    rows.push_back(TextRow(L"Code", "Ad.Code", true, advert->GetCode()));
    rows.push_back(IntRow(L"Horizontal Unit", "Ad.HUnit", true, advert->GetHorizontalUnit()));
    rows.push_back(IntRow(L"Width", "Ad.Width", true, advert->GetWidth()));
    rows.push_back(IntRow(L"Vertical Unit", "Ad.VUnit", true, advert->GetVerticalUnit()));
    rows.push_back(IntRow(L"Height", "Ad.Height", true, advert->GetHeight()));
    rows.push_back(TextRow(L"File", "Ad.File", true, advert->GetFile()));
    rows.push_back(TextRow(L"Observations", "Ad.Observations", true, advert->GetObservations()));
    rows.push_back(IntRow(L"Folio", "Ad.Folio", true, advert->GetFolio()));
    rows.push_back(IntRow(L"Color", "Ad.Color", true, advert->GetColour()));
    // The choice ids are the values GetOddOrEven is matched against: 2 selects "Even".
    TarvoProperty::Choices sides;
    TarvoProperty::AddChoice(sides, 0, TranslateText(L"None"));
    TarvoProperty::AddChoice(sides, 1, TranslateText(L"Odd"));
    TarvoProperty::AddChoice(sides, 2, TranslateText(L"Even"));
    rows.push_back(ListRow(sides, L"Odd Even", "Ad.OddEven", true, advert->GetOddOrEven()));
    // One row per field the advert's workflow defines and the advert has, keyed by position.
    const auto& definitions = TarvoCEManager::Instance().GetPublicityAuxData(advert->GetSubType());
    const auto fields = advert->GetFields();
    // The index counts definitions, not matched fields, so a definition without a field leaves a
    // gap. With definitions 7, 8, 9 and fields for 7 and 9, the keys are "Ad.field_0" and
    // "Ad.field_2".
    for (size_t i = 0; i < definitions.size(); ++i)
        for (const auto& field : fields)
            if (field.id == definitions[i].id)
            {
                // Built directly instead of through TextRow, since the label is the definition's
                // own name and must not go through translation.
                rows.push_back(TarvoPropertyRow{.type = TarvoPropertyType::Text,
                                                .label = definitions[i].name,
                                                .key = fmt::format("Ad.field_{:d}", i),
                                                .editable = true}
                                   .Text(field.value));
                // The first field with the id wins. Without this, a repeated id would give two
                // rows with one key.
                break;
            }
}

void TarvoObjectPropertyBinary::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    const auto* binary = ItemOfKind<TarvoItemBinary>(item, GetKind());
    if (binary == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    rows.push_back(TextRow(L"Checked out by", "Binary.Checkoutby", IsEditable("Binary.Checkoutby", *item),
                           binary->GetCheckedOutBy()));
    rows.push_back(TextRow(L"File name", "Binary.FileName", IsEditable("Binary.FileName", *item),
                           binary->GetFileName()));
    TarvoProperty::Choices choices;
    for (const auto& [id, type] : TarvoGlobalData::Instance().GetBinaryFileTypes())
        TarvoProperty::AddChoice(choices, id, type.name);
    // The row is left out when no file types are known, as there would be nothing to choose from.
    if (!choices.empty())
        rows.push_back(ListRow(choices, L"File Type", "Binary.ID_BINFILETYPE",
                               IsEditable("Binary.ID_BINFILETYPE", *item), binary->GetFileTypeId(), true));
    // The same variable serves both lists, so the file types must go before the stages are added.
    choices.clear();
    // The stages depend on the file type, which is why the file type row above is marked as
    // reloading.
    for (const auto& stage : TarvoGlobalData::Instance().GetBinaryStages(binary->GetFileTypeId()))
        TarvoProperty::AddChoice(choices, stage.id, stage.name);
    if (!choices.empty())
        rows.push_back(ListRow(choices, L"Stage", "Binary.Stage", IsEditable("Binary.Stage", *item),
                               binary->GetStageId()));
}

bool TarvoObjectPropertyBinary::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // A refusal by the base rule is final; the tests below can only narrow what it allows.
    if (!BaseIsEditable(key, item))
        return false;
    if (ItemOfKind<TarvoItemBinary>(&item, GetKind()) == nullptr)
        return true;
    // Refused whatever privileges the user holds, so both rows are shown for reading only.
    if (key == "Binary.Checkoutby" || key == "Binary.FileName")
        return false;
    // Stage and file type each have their own privilege code, so a user may hold one without the
    // other.
    if (key == "Binary.Stage")
        return TarvoPrivileges::Instance().HasPrivilege(1129, 0, 0);
    if (key == "Binary.ID_BINFILETYPE")
        return TarvoPrivileges::Instance().HasPrivilege(1130, 0, 0);
    return true;
}
