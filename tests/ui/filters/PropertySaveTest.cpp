// The item property panel's saving on the request log of the stand-in server.

#include "tests/ui/filters/ObjectPropertiesFixture.h"

#include "soap/Commands/SCSetProperty.h"
#include "ui/items/kinds/TarvoItemBinary.h"
#include "ui/properties/TarvoPropertyComponent.h"

#include "soap/lookups/TarvoGlobalData.h"
#include "tools/content-server/WireRecord.h"
#include "ui/properties/objects/TarvoPropertyItemPanel.h"
#include <functional>

namespace
{
// Looks through the rows the panel has at this moment and returns the first with the key, or
// nullptr when no row has it. The panel may replace its editors when it rebuilds, so a pointer
// from here is good only until then; tests that wait for a rebuild ask again.
TarvoPropertyComponent* EditorOf(TarvoPropertyPanel& panel, const std::string& key)
{
    std::vector<TarvoPropertyComponent*> editors;
    panel.GetPropertyComponents(editors);
    for (TarvoPropertyComponent* editor : editors)
        if (editor->GetProperty().GetKey() == key)
            return editor;
    return nullptr;
}

// What a user does in the row's widget: types the text, ticks the box or picks the entry.
void Type(TarvoPropertyComponent& editor, const juce::String& value)
{
    // A depth-first search that stops at the first widget able to take the value; it is a
    // std::function because the lambda calls itself. The widgets are set without notifications, so
    // nothing is committed here: the test commits, or leaves that to the panel. The text is read
    // by widget: "1" ticks a toggle and other text clears it, while a combo box takes "2" as the
    // entry with id 2, not as the second entry.
    std::function<bool(juce::Component&)> visit = [&](juce::Component& component)
    {
        if (auto* text = dynamic_cast<juce::TextEditor*>(&component))
            text->setText(value, false);
        else if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&component))
            toggle->setToggleState(value == "1", juce::dontSendNotification);
        else if (auto* combo = dynamic_cast<juce::ComboBox*>(&component);
                 combo != nullptr &&
                 combo->getComponentID() == TarvoPropertyComponent::WidgetId(editor.GetProperty()))
            combo->setSelectedId(value.getIntValue(), juce::dontSendNotification);
        else
        {
            for (juce::Component* child : component.getChildren())
                if (visit(*child))
                    return true;
            return false;
        }
        return true;
    };
    visit(editor);
}

// What a user does in a list row: picks the entry with that text.
void Choose(TarvoPropertyComponent& editor, const juce::String& text)
{
    // Unlike Type, this matches an entry's visible text, so the test need not know its id. A combo
    // box without that text does not end the search; its children and the components after it are
    // still tried.
    std::function<bool(juce::Component&)> visit = [&](juce::Component& component)
    {
        if (auto* combo = dynamic_cast<juce::ComboBox*>(&component))
            for (int i = 0; i < combo->getNumItems(); ++i)
                if (combo->getItemText(i) == text)
                {
                    combo->setSelectedItemIndex(i, juce::dontSendNotification);
                    return true;
                }
        for (juce::Component* child : component.getChildren())
            if (visit(*child))
                return true;
        return false;
    };
    // A fatal assertion in a helper leaves only the helper: after a missing entry the test goes
    // on, already marked as failed.
    ASSERT_TRUE(visit(editor)) << text;
}

class CountingListener : public TarvoPropertyItemPanel::Listener
{
public:
    void ItemPropertiesChanged() override { ++changes; }
    int changes = 0;
};

// What the object-property component's list does when a save changes its objects: it sorts again
// and hands the panel its selection, in the middle of the save.
class ResortingList : public TarvoPropertyItemPanel::Listener
{
public:
    ResortingList(TarvoPropertyItemPanel& panel, std::vector<TarvoItem*> selection)
        : panel_(panel), selection_(std::move(selection))
    {
    }
    // Calls back into the panel while the panel is still notifying its listeners, which is the
    // re-entry these tests need. The count tells how many saves got as far as the listeners.
    void ItemPropertiesChanged() override
    {
        ++resorts;
        panel_.SetItems(selection_);
    }
    int resorts = 0;

private:
    TarvoPropertyItemPanel& panel_;
    std::vector<TarvoItem*> selection_;
};

// Field 3 holds the name, 14 the stage and 15 the file type, which is 1 here.
RecordBuilder BinaryRecord(int32_t id, const std::wstring& name, int32_t stage = 1)
{
    return RecordBuilder(16, id, 20).Text(3, name).Int(15, 1).Int(14, stage);
}
} // namespace

class property_save : public ObjectPropertiesFixture
{
protected:
    void SetUp() override { LogIn(true); }
    // Outlives the locals of a test body, so a test that adds a local listener takes it off again
    // at its end.
    TarvoPropertyItemPanel panel_;
};

TEST_F(property_save, OneEditOfThreeObjectsIsOneCommandWithTheirIds)
{
    HeldItem first(RecordBuilder(8, 1, 10).Text(5, L"Elementos del diario"));
    HeldItem second(RecordBuilder(8, 2, 10).Text(5, L"Publicidad estándar"));
    HeldItem third(RecordBuilder(8, 3, 10).Text(5, L"Otra"));
    HeldItem page(RecordBuilder(5, 1001));
    StandInServer().ScriptReply(SCSetProperty::kCode, {});
    CountingListener listener;
    panel_.AddListener(&listener);
    // Three items of kind 8 and, last, one of kind 5: the first item decides the kind that is
    // sent, so the page's id 1001 must be absent from the request.
    panel_.SetItems({first.get(), second.get(), third.get(), page.get()});
    TarvoPropertyComponent* name = EditorOf(panel_, "Library.ItemName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetProperty().GetTextValue(), L"") << "the values differ, so the row is empty";
    Type(*name, "Cabeceras");
    // The commit runs the save to its end before it returns, so the requests and the listener's
    // count can be read at once, without pumping messages.
    name->CommitIfModified();
    const auto requests = RequestsOf(SCSetProperty::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::ObjectKind), 8);
    EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::ObjectIds), (std::vector<int32_t>{1, 2, 3}))
        << "only the first item's kind";
    EXPECT_EQ(wire::At(requests[0].params, 2)->narrow, "Library.ItemName");
    EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::TextValue), L"Cabeceras");
    EXPECT_EQ(listener.changes, 1);
    EXPECT_FALSE(name->IsModified());
    panel_.RemoveListener(&listener);
}

TEST_F(property_save, ABooleanTravelsAsIntPlainAndAsBooleanInAuxData)
{
    HeldItem library(RecordBuilder(8, 1, 10).Text(5, L"Elementos del diario"));
    StandInServer().ScriptReply(SCSetProperty::kCode, {});
    StandInServer().ScriptReply(SCSetProperty::kCode, {});
    const std::vector<TarvoItem*> items{library.get()};
    // Both editors are made without a panel and handed to SaveProperty directly. Two requests are
    // expected for the two SaveProperty calls, so CommitValue must only take the widget's state
    // into the property and send nothing itself.
    auto plain = CreatePropertyComponent(
        TarvoPropertyRow{
            .type = TarvoPropertyType::Boolean, .label = L"Flag", .key = "Library.Flag", .editable = true}
            .Bool(false),
        false);
    Type(*plain, "1");
    plain->CommitValue();
    panel_.SaveProperty(items, plain.get());
    auto aux = CreatePropertyComponent(
        TarvoPropertyRow{
            .type = TarvoPropertyType::Boolean, .label = L"Uso", .key = "Library.AuxData", .editable = true}
            .AuxData({.fieldId = 4}, nullptr),
        false);
    Type(*aux, "1");
    aux->CommitValue();
    panel_.SaveProperty(items, aux.get());
    const auto requests = RequestsOf(SCSetProperty::kCode);
    ASSERT_EQ(requests.size(), 2u);
    const WireItem* value = wire::At(requests[0].params, 3);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, WireItem::Kind::Int);
    EXPECT_EQ(value->integer, 1);
    // For the aux data row the same tick becomes a pair of field id and value: fieldId 4 and a
    // tick give [4, true]. The value keeps its Boolean kind here, where the plain row sent the
    // integer 1.
    const WireItem* record = wire::At(requests[1].params, 3);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->kind, WireItem::Kind::Array);
    ASSERT_EQ(record->items.size(), 2u);
    EXPECT_EQ(record->items[0].integer, 4);
    EXPECT_EQ(record->items[1].kind, WireItem::Kind::Boolean);
    EXPECT_TRUE(record->items[1].flag);
}

TEST_F(property_save, AFailedSaveRevertsAndIsShownOnce)
{
    HeldItem library(RecordBuilder(8, 1, 10).Text(5, L"Elementos del diario"));
    ScriptedReply refused;
    refused.error = std::make_pair(26, std::wstring(L"The library is locked."));
    StandInServer().ScriptReply(SCSetProperty::kCode, refused);
    panel_.SetItem(library.get());
    TarvoPropertyComponent* name = EditorOf(panel_, "Library.ItemName");
    ASSERT_NE(name, nullptr);
    ui_->ClearRecorded();
    Type(*name, "Otro nombre");
    name->CommitIfModified();
    EXPECT_EQ(name->GetProperty().GetTextValue(), L"Elementos del diario");
    size_t shown = 0;
    // Alerts and dialogs are added up, because either may carry the server's refusal; a sum of 2
    // would mean that the user was told twice.
    for (const auto& recorded : ui_->GetRecorded())
        if (recorded.kind == "alert" || recorded.kind == "dialog")
            ++shown;
    EXPECT_EQ(shown, 1u);
}

// What follows a save throws (memory running out as the lists take the change): it is told, and
// the panel saves the next edit as before.
TEST_F(property_save, AfterASaveThatThrowsTheNextEditIsSaved)
{
    HeldItem library(RecordBuilder(8, 1, 10).Text(5, L"Elementos del diario"));
    StandInServer().ScriptReply(SCSetProperty::kCode, {});
    StandInServer().ScriptReply(SCSetProperty::kCode, {});
    struct Throwing : TarvoPropertyItemPanel::Listener
    {
        void ItemPropertiesChanged() override
        {
            if (++calls == 1)
                throw std::bad_alloc();
        }
        int calls = 0;
    } listener;
    panel_.AddListener(&listener);
    panel_.SetItem(library.get());
    TarvoPropertyComponent* name = EditorOf(panel_, "Library.ItemName");
    ASSERT_NE(name, nullptr);
    ui_->ClearRecorded();
    Type(*name, "Cabeceras");
    // The exception must not come out of this call, or the test would end here; it is expected as
    // one recorded dialog instead.
    name->CommitIfModified();
    EXPECT_EQ(ui_->GetRecorded("dialog").size(), 1u) << "told";
    Type(*name, "Portadas");
    name->CommitIfModified();
    const auto requests = RequestsOf(SCSetProperty::kCode);
    // The first request had left before the listener threw, so it counts too. The second proves
    // that the failed notification left no state behind that blocks saving.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(wire::Get(requests[1].params, SCSetProperty::TextValue), L"Portadas");
    EXPECT_EQ(listener.calls, 2);
    panel_.RemoveListener(&listener);
}

TEST_F(property_save, SavingTheFileTypeRebuildsWithTheNewTypesStages)
{
    auto binaryRecord = [](int32_t fileType)
    { return RecordBuilder(16, 5001, 20).Text(3, L"Foto de portada").Int(15, fileType).Int(14, 1); };
    HeldItem binary(binaryRecord(1));
    panel_.SetItem(binary.get());
    TarvoPropertyComponent* fileType = EditorOf(panel_, "Binary.ID_BINFILETYPE");
    ASSERT_NE(fileType, nullptr);
    // The server answers the changed object, as the stand-in does for the fixture's binary.
    ScriptedReply changed;
    // Built by position: the index is the field number. Against the held item, the file type goes
    // from 1 to 2 and the stage from 1 to 4.
    WireItem object = wire::NewRecord(20);
    object.items[0] = WireItem::Int(16);
    object.items[1] = WireItem::Int(5001);
    object.items[3] = WireItem::String(L"Foto de portada");
    object.items[14] = WireItem::Int(4);
    object.items[15] = WireItem::Int(2);
    changed.updateGroup =
        WireItem::Array({WireItem::Array({object}), WireItem::Array({}), WireItem::Array({})});
    StandInServer().ScriptReply(SCSetProperty::kCode, changed);
    Type(*fileType, "2");
    fileType->CommitIfModified();
    ASSERT_EQ(RequestsOf(SCSetProperty::kCode).size(), 1u);
    // The held object itself has been updated, before any message is pumped: the test reads it
    // through the pointer it gave the panel.
    EXPECT_EQ(static_cast<TarvoItemBinary*>(binary.get())->GetFileTypeId(), 2)
        << "refreshed from the update group";
    const auto& expected = TarvoGlobalData::Instance().GetBinaryStages(2);
    ASSERT_FALSE(expected.empty());
    // Rebuilt after the notification returned: the stage row then offers the new type's stages.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Asked for anew on each pass, since the rebuild may replace the row. The null and the
            // empty check come before front(), for passes in which the row is not ready.
            TarvoPropertyComponent* stage = EditorOf(panel_, "Binary.Stage");
            return stage != nullptr && !stage->GetProperty().GetChoices().empty() &&
                   stage->GetProperty().GetChoices().front().Id == expected.front().id;
        }));
    TarvoPropertyComponent* stage = EditorOf(panel_, "Binary.Stage");
    EXPECT_EQ(stage->GetProperty().GetChoices().size(), expected.size());
    EXPECT_EQ(EditorOf(panel_, "Binary.ID_BINFILETYPE")->GetProperty().GetIntValue(), 2);
}

TEST_F(property_save, NothingIsSentWithoutItems)
{
    auto editor = CreatePropertyComponent(
        TarvoPropertyRow{
            .type = TarvoPropertyType::Text, .label = L"Name", .key = "Library.ItemName", .editable = true}
            .Text({}),
        false);
    Type(*editor, "x");
    editor->CommitValue();
    // The edit is committed and the editor valid; the empty item list alone has to keep the
    // request from being made.
    panel_.SaveProperty({}, editor.get());
    EXPECT_TRUE(RequestsOf(SCSetProperty::kCode).empty());
}

// The user edits two rows of a binary without Return and then clicks another row, or changes the
// kind: both edits go out, each once, although every save re-sorts the list, which hands the
// panel its selection again; the panel then shows what was chosen last.
TEST_F(property_save, EditsLeftByAClickElsewhereAreEachSavedOnceWhileTheListSortsAgain)
{
    struct Case
    {
        const char* what;
        bool otherRow; // else the kind changes: the panel empties
    };
    for (const Case& c : {Case{"another row", true}, Case{"a kind change", false}})
    {
        SCOPED_TRACE(c.what);
        // Both cases share the panel and the server, so the count of 2 below holds only if each
        // pass starts with no requests.
        StandInServer().ClearRequests();
        HeldItem edited(BinaryRecord(5001, L"Foto de portada"));
        HeldItem other(BinaryRecord(5002, L"Logotipo"));
        StandInServer().ScriptReply(SCSetProperty::kCode, {});
        panel_.SetItem(edited.get());
        // The list hands back the item that was edited, not the one chosen next. If the panel
        // obeyed it last, the old binary would come back in place of the user's choice.
        ResortingList list(panel_, {edited.get()});
        panel_.AddListener(&list);
        TarvoPropertyComponent* name = EditorOf(panel_, "Binary.ItemName");
        TarvoPropertyComponent* stage = EditorOf(panel_, "Binary.Stage");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(stage, nullptr);
        Type(*name, "Portada nueva");
        Choose(*stage, "Aprobada");

        // No commit is called: the panel has to save the pending rows itself before it lets go of
        // them, and for the old item, hence id 5001 in both requests.
        if (c.otherRow)
            panel_.SetItems({other.get()});
        else
            panel_.SetItem(nullptr);

        const auto requests = RequestsOf(SCSetProperty::kCode);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(wire::At(requests[0].params, 2)->narrow, "Binary.ItemName");
        EXPECT_EQ(wire::Get(requests[0].params, SCSetProperty::TextValue), L"Portada nueva");
        EXPECT_EQ(wire::At(requests[1].params, 2)->narrow, "Binary.Stage");
        EXPECT_EQ(wire::Get(requests[1].params, SCSetProperty::IntValue), 3);
        for (const RecordedRequest& request : requests)
            EXPECT_EQ(wire::Get(request.params, SCSetProperty::ObjectIds), (std::vector<int32_t>{5001}));
        // One per save. More would mean that the panel saved an edit again when the list called
        // back in.
        EXPECT_EQ(list.resorts, 2);
        // Lets any update queued by the saves run first, so that a late return to the list's
        // selection would show up in the checks that follow.
        PumpPending();
        std::vector<TarvoPropertyComponent*> editors;
        panel_.GetPropertyComponents(editors);
        if (c.otherRow)
        {
            ASSERT_NE(EditorOf(panel_, "Binary.ItemName"), nullptr);
            EXPECT_EQ(EditorOf(panel_, "Binary.ItemName")->GetProperty().GetTextValue(), L"Logotipo");
        }
        else
            EXPECT_TRUE(editors.empty());
        EXPECT_EQ(panel_.GetItems().size(), c.otherRow ? 1u : 0u);
        // The listener goes first, so emptying the panel cannot reach it. Then the panel lets go
        // of items that are destroyed at the end of this pass, and the script is cleared for the
        // next.
        panel_.RemoveListener(&list);
        panel_.SetItem(nullptr);
        StandInServer().ClearScript(SCSetProperty::kCode);
    }
}

// A selection the list hands over while an edit committed with Return is saved is shown after the
// save, from the message loop: the editor whose notification started the save stays until then.
TEST_F(property_save, ASelectionHandedOverDuringASaveIsShownAfterIt)
{
    HeldItem edited(BinaryRecord(5001, L"Foto de portada"));
    HeldItem other(BinaryRecord(5002, L"Logotipo"));
    StandInServer().ScriptReply(SCSetProperty::kCode, {});
    panel_.SetItem(edited.get());
    ResortingList list(panel_, {other.get()});
    panel_.AddListener(&list);
    TarvoPropertyComponent* name = EditorOf(panel_, "Binary.ItemName");
    ASSERT_NE(name, nullptr);
    Type(*name, "Portada nueva");
    name->CommitIfModified();
    ASSERT_EQ(RequestsOf(SCSetProperty::kCode).size(), 1u);
    // The same component, not just the same key: CommitIfModified was running inside it during the
    // save, so destroying it then would have pulled it from under its own call.
    EXPECT_EQ(EditorOf(panel_, "Binary.ItemName"), name) << "still the row that was saved";
    EXPECT_FALSE(name->IsModified());
    ASSERT_TRUE(PumpUntil([&] { return panel_.GetItems() == std::vector<TarvoItem*>{other.get()}; }));
    ASSERT_NE(EditorOf(panel_, "Binary.ItemName"), nullptr);
    EXPECT_EQ(EditorOf(panel_, "Binary.ItemName")->GetProperty().GetTextValue(), L"Logotipo");
    panel_.RemoveListener(&list);
    StandInServer().ClearScript(SCSetProperty::kCode);
}
