// Layout pages.

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/MessageCatalog.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemPage.h"

#include <algorithm>
#include <set>

namespace
{
// The stages the page may move to (its own included while the CE has transitions), by order.
TarvoProperty::Choices PageStageChoices(int32_t ceId, int32_t currentStage)
{
    auto& workflows = TarvoCEManager::Instance();
    const auto& transitions = workflows.GetValidNextPageStages(ceId);
    // Copies, because the stages are put into another sequence below and the lookup's own
    // collection must stay as it is.
    std::vector<TarvoPageStageData> offered;
    for (const auto& [id, stage] : workflows.GetPageStages(ceId))
        if (std::any_of(transitions.begin(), transitions.end(),
                        [&](const auto& record) {
                            // One record that accepts the step from the current stage to this one
                            // is enough. Without transition records no stage passes, not even the
                            // current one, and the list stays empty.
                            return record.IsValidTransition({currentStage, id});
                        }))
            offered.push_back(stage);
    // Stable, so stages with equal order keep the sequence in which the lookup gave them: ids 3,
    // 5, 7 with orders 20, 10, 10 come out as 5, 7, 3.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    TarvoProperty::Choices choices;
    for (const auto& stage : offered)
        TarvoProperty::AddChoice(choices, stage.id, stage.name);
    return choices;
}
} // namespace

void TarvoObjectPropertyPage::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    // This check comes before anything is added: another kind of item leaves rows untouched, and
    // the dereferences of item below depend on it.
    const auto* page = ItemOfKind<TarvoItemPage>(item, GetKind());
    if (page == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    auto editable = [&](const char* key) { return IsEditable(key, *item); };
    rows.push_back(TextRow(L"Document Name", "Page.DocumentName", editable("Page.DocumentName"),
                           page->GetDocumentName()));
    const int32_t ceId = page->GetCEId();
    TarvoProperty::Choices stages;
    // A CE id of 0 skips the workflow lookups. The page then gets an empty Template row and a
    // stage list with one blank choice, id 0.
    if (ceId != 0)
    {
        // With a CE, the Template row appears only if that is a template CE, and IsEditable then
        // refuses the key, so the name is shown but cannot be changed.
        if (TarvoCEManager::Instance().IsTemplateCE(ceId))
            rows.push_back(TextRow(L"Template", "Page.Template", editable("Page.Template"),
                                   page->GetRecord().Get(SOPage::TemplateName)));
        stages = PageStageChoices(ceId, page->GetStageId());
    }
    else
    {
        rows.push_back(TextRow(L"Template", "Page.Template", editable("Page.Template"), std::wstring()));
        TarvoProperty::AddChoice(stages, 0, L" ");
    }
    // The row holds the stage id, not its name, so the choices must carry the same ids for the
    // current stage to be found among them.
    rows.push_back(ListRow(stages, L"Stage", "Page.Stage", editable("Page.Stage"), page->GetStageId()));
    rows.push_back(TextRow(L"Folio data", "Page.Folio", editable("Page.Folio"), page->GetFolio()));
    rows.push_back(
        IntRow(L"Tarvo number", "Page.NumFolio", editable("Page.NumFolio"), page->GetTarvoNumber()));
    rows.push_back(IntRow(L"InDesign number", "Page.InDesignNumber", editable("Page.InDesignNumber"),
                          page->GetInDesignNumber()));
    rows.push_back(BoolRow(L"PDF Valid", "Page.PDFValid", editable("Page.PDFValid"), page->IsPdfValid()));
    // The choice ids are the ink counts themselves, so the page's number is used without
    // conversion. A count such as 2 matches neither choice.
    TarvoProperty::Choices inks;
    TarvoProperty::AddChoice(inks, 1, TranslateText(L"B/N"));
    TarvoProperty::AddChoice(inks, 4, TranslateText(L"Color"));
    rows.push_back(
        ListRow(inks, L"Number of inks", "Page.NumInks", editable("Page.NumInks"), page->GetNumberOfInks()));
    rows.push_back(IntRow(L"Columns", "Page.HModules", editable("Page.HModules"), page->GetColumns()));
    rows.push_back(IntRow(L"Rows", "Page.VModules", editable("Page.VModules"), page->GetRows()));
    rows.push_back(ItemRow(TarvoPropertyType::Decimal, L"H. gutter", "Page.HGutter", editable("Page.HGutter"))
                       .Decimal(page->GetHorizontalGutter()));
    rows.push_back(ItemRow(TarvoPropertyType::Decimal, L"V. gutter", "Page.VGutter", editable("Page.VGutter"))
                       .Decimal(page->GetVerticalGutter()));
    rows.push_back(IntRow(L"Pages in doc", "Page.NumPagDoc", editable("Page.NumPagDoc"),
                          page->GetPageNumberInDocument()));
    rows.push_back(IntRow(L"Doc ID", "Page.DocId", editable("Page.DocId"), page->GetDocumentId()));
    rows.push_back(TextRow(L"Layout checked out by", "Page.LayoutCheckedoutBy",
                           editable("Page.LayoutCheckedoutBy"), page->GetLayoutCheckedOutBy()));
    rows.push_back(TextRow(L"Content checked out by", "Page.ContentCheckedoutBy",
                           editable("Page.ContentCheckedoutBy"), page->GetContentCheckedOutBy()));
    rows.push_back(DateRow(L"Last check in date", "Page.LastCheckinDate", editable("Page.LastCheckinDate"),
                           page->GetLastCheckInDate()));
    rows.push_back(TextRow(L"Observations", "Page.Observations", editable("Page.Observations"),
                           page->GetObservations(), false));
}

bool TarvoObjectPropertyPage::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // The base check can only forbid: once it refuses, no rule below can open the key again.
    if (!BaseIsEditable(key, item))
        return false;
    const auto* page = ItemOfKind<TarvoItemPage>(&item, GetKind());
    // The page rules need a page record; for another item the base's answer stands.
    if (page == nullptr)
        return true;
    // Built once, at the first call that gets this far. These keys are refused whatever the user's
    // privileges are, before any privilege is asked for.
    static const std::set<std::string> readOnly = {
        "Page.DocId",           "Page.NumPagDoc",      "Page.LayoutCheckedoutBy", "Page.ContentCheckedoutBy",
        "Page.LastCheckinDate", "Page.InDesignNumber", "Page.PDFValid",           "Page.DocumentName"};
    if (readOnly.contains(key))
        return false;
    const SOPage& record = page->GetRecord();
    if (key == "Page.Template")
        return !TarvoCEManager::Instance().IsTemplateCE(page->GetCEId());
    // All three conditions must hold: with the privilege granted and Item14 at 0, an Item33 of 7
    // still locks the stage. The privilege depends on the page's present stage, so the answer can
    // change after a move.
    if (key == "Page.Stage")
        return TarvoPrivileges::Instance().HasStagePrivilege(104, page->GetStageId(), page->GetCEId(),
                                                             record.Get(SOPage::Item11)) &&
               record.Get(SOPage::Item14) == 0 && record.Get(SOPage::Item33) == 0;
    // Matched by prefix, so one privilege decides for each key that begins this way, whatever
    // follows.
    if (key.starts_with("Page.Channel"))
        return TarvoPrivileges::Instance().HasPrivilege(1093, page->GetCEId(), record.Get(SOPage::Item11));
    // Keys without a rule here, such as Page.Folio or Page.NumInks, need no more than the base's
    // consent.
    return true;
}
