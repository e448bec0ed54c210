#pragma once
// The stand-in server's side of an import whose layouts name a model page: instance 1's import
// layouts give every page model page 1 of document 105 with the tag "[FECHA]" to put in, and the
// document fetch answers with a one-page model holding a template box "Edición del [FECHA]" and a
// box that is no template.

#include "tests/support/StandInServer.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/handles/VrellPageItem.h"
#include "host/kernel/Application.h"
#include "host/text/TextStories.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireRecord.h"

#include <filesystem>
#include <string>
#include <vector>

namespace import_model
{
constexpr int32_t kModelDocument = 105;

inline WireItem PageLayouts()
{
    WireItem tag = wire::New<SDReplaceTag>();
    wire::Set(tag, SDReplaceTag::Tag, std::wstring(L"[FECHA]"));
    wire::Set(tag, SDReplaceTag::Replacement, std::wstring(L"2 de marzo"));
    std::vector<WireItem> layouts;
    for (int page = 0; page < 2; ++page)
    {
        WireItem layout = wire::New<SDApplyDocPage>();
        wire::Set(layout, SDApplyDocPage::Item1, kModelDocument);
        wire::Set(layout, SDApplyDocPage::Item2, 1);
        wire::Put(layout, SDApplyDocPage::Tags.kPosition, WireItem::Array({tag}));
        wire::Set(layout, SDApplyDocPage::Item5, true);
        layouts.push_back(std::move(layout));
    }
    return WireItem::Array({WireItem::Array(std::move(layouts))});
}

// The import layouts only, as a fixture folder under `folder` added to the store.
inline void ServeLayouts(const std::filesystem::path& folder, FixtureStore& store)
{
    const std::filesystem::path lookups = folder / "fixture" / "lookups" / "ImportLayouts";
    std::filesystem::create_directories(lookups);
    FixtureStore::WriteRecordFile(lookups / "1.xml", PageLayouts());
    store.Add(folder / "fixture");
}

// The layouts and the model document, written into `folder` with the application.
inline void ServeLayoutsAndModel(host::Application& app, const std::filesystem::path& folder,
                                 FixtureStore& store)
{
    const std::filesystem::path modelFile = folder / "Modelo.indd";
    host::Document& model = app.NewDocument(L"Modelo", 1, 595, 842);
    const auto frame = [&](const std::u16string& text, double top, bool isTemplate)
    {
        const host::UID box = host::TextStories::CreateTextFrame(
            model, model.GetSpreads().front(), model.GetLayers().front(), {40, top, 300, 40}, text);
        NorlaVrellItemData data(VrellPageItem(&model, box));
        data.SetIsTemplate(isTemplate);
        data.SetReplaceTags(true);
    };
    frame(u"Edición del [FECHA]", 20, true);
    frame(u"Borrador", 100, false);
    app.SaveDocumentAs(model, juce::File(modelFile.string()));
    app.CloseDocument(model);

    ServeLayouts(folder, store);
    WireItem row = wire::New<SDGDInfoDoc>();
    wire::Set(row, SDGDInfoDoc::DocumentId, kModelDocument);
    wire::Set(row, SDGDInfoDoc::Version, 1);
    wire::Put(row, SDGDInfoDoc::File.kPosition, WireItem::AttachedFile(modelFile, L"Modelo.indd", ""));
    WireItem entities = wire::New<SDArrayInfoEI>();
    wire::Put(entities, SDArrayInfoEI::EIs.kPosition, WireItem::Array({}));
    ScriptedReply answer;
    answer.data = WireItem::Array({WireItem::Array({row}), entities});
    StandInServer().ScriptReply(SCGetDocuments::kCode, answer);
}
} // namespace import_model
