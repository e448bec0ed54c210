// Panels' layouts kept on the server over loopback: the key that a component's place in the tree
// gives, the round trip of its state text, and the store switched off.
#include "tests/ui/items/ItemsFixture.h"

#include "ui/views/TarvoComponentStatus.h"
#include "ui/views/TarvoDisplayStatusManager.h"

#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "tools/content-server/OperationHandlers.h"
#include "tools/content-server/WireRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A panel whose state is one attribute.
class LayoutPanel : public juce::Component, public TarvoComponentStatus
{
public:
    // juce::Component is the first base, so it is already built when its address goes to the
    // second one. An empty id counts as having none.
    explicit LayoutPanel(const juce::String& id) : TarvoComponentStatus(this) { setComponentID(id); }

    std::wstring GetStatus() const override
    {
        // Written on one line without the XML header, so that the tests can compare the whole
        // text.
        juce::XmlElement element("TESTLAYOUT");
        element.setAttribute("divider", divider);
        return element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
            .toWideCharPointer();
    }
    void SetStatus(const std::wstring& status) override
    {
        // Recorded before parsing, so a call with empty or unreadable text still leaves a trace.
        applied.push_back(status);
        const auto element = juce::parseXML(juce::String(status.c_str()));
        // Empty text does not parse and gives null, which leaves the divider as it was.
        if (element != nullptr && element->hasTagNameIgnoringNamespace("TESTLAYOUT"))
            divider = element->getIntAttribute("divider");
    }

    int divider = 0;
    std::vector<std::wstring> applied;
};

class DisplayStatus : public ItemsFixture
{
protected:
    DisplayStatus() { InstallPreferenceOperations(StandInServer()); }
    // The store is a single object that outlives each test. Switching it on here works even when a
    // test stops early, so a disabled store can't reach the next one.
    ~DisplayStatus() override { TarvoDisplayStatusManager::Instance().SetDisabled(false); }

    TarvoDisplayStatusManager& Store() { return TarvoDisplayStatusManager::Instance(); }
};
} // namespace

TEST_F(DisplayStatus, TheKeyJoinsTheIdsOfTheAncestorsThatHaveOne)
{
    juce::Component view;
    view.setComponentID("TarvoItemsView12");
    juce::Component tab; // no id: skipped
    LayoutPanel list("TarvoItemsList(7)(0)(0)");
    view.addAndMakeVisible(tab);
    tab.addAndMakeVisible(list);
    // The walk goes from the list over the tab, which adds nothing, to the view. Ids are joined
    // from the outermost inwards.
    EXPECT_EQ(list.GetStatusKey(), L"TarvoItemsView12/TarvoItemsList(7)(0)(0)");

    LayoutPanel unnamed("");
    tab.addAndMakeVisible(unnamed);
    // Only ancestors without an id are skipped. The component's own part is added even when empty,
    // which leaves the slash at the end.
    EXPECT_EQ(unnamed.GetStatusKey(), L"TarvoItemsView12/");

    // A list in a hidden tab has no parent; its view stands in for the walk.
    LayoutPanel hidden("TarvoItemsList(7)(0)(0)");
    EXPECT_EQ(hidden.GetStatusKey(), L"TarvoItemsList(7)(0)(0)");
    hidden.SetSubstituteAncestor(&view);
    // The same key as for the attached list above, so a layout is found again whether or not its
    // tab is showing.
    EXPECT_EQ(hidden.GetStatusKey(), L"TarvoItemsView12/TarvoItemsList(7)(0)(0)");
}

TEST_F(DisplayStatus, ASavedTextLoadsBackForTheSessionUser)
{
    LayoutPanel panel("ObjectProperty");
    panel.divider = 240;
    Store().SaveStatus(panel);

    // What the server received is checked first, apart from what a later load makes of it.
    const auto saves = RequestsOf(SCSetUserPref::kCode);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].userId, 5);
    const auto& records = wire::Get(saves[0].params, SCSetUserPref::Preferences);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(wire::Get(records[0], IntField<0>{}), 39);
    EXPECT_EQ(wire::Get(records[0], TextField<11>{}), L"ObjectProperty");
    EXPECT_EQ(wire::Get(records[0], TextField<6>{}), L"<TESTLAYOUT divider=\"240\"/>");

    // A new panel with the same id has the same key but a divider of 0, so the 240 can only come
    // from the stored text.
    LayoutPanel again("ObjectProperty");
    Store().LoadStatus(again);
    ASSERT_EQ(again.applied.size(), 1u);
    EXPECT_EQ(again.applied[0], L"<TESTLAYOUT divider=\"240\"/>");
    EXPECT_EQ(again.divider, 240);
    const auto loads = RequestsOf(SCGetUserPref::kCode);
    ASSERT_EQ(loads.size(), 1u);
    const auto& wanted = wire::Get(loads[0].params, SCGetUserPref::Wanted);
    ASSERT_EQ(wanted.size(), 1u);
    // Type and key must match those of the save above, or the load would ask for another entry.
    EXPECT_EQ(wire::Get(wanted[0], SDUserPref::PreferenceType), 39);
    EXPECT_EQ(wire::Get(wanted[0], SDUserPref::Key), L"ObjectProperty");
}

TEST_F(DisplayStatus, NoStoredTextGivesAnEmptyStatusAndNoChange)
{
    LayoutPanel panel("NothingStored");
    panel.divider = 17;
    Store().LoadStatus(panel);
    // SetStatus is still called once, with empty text. A component has to accept that and keep its
    // state, here the 17.
    ASSERT_EQ(panel.applied.size(), 1u);
    EXPECT_EQ(panel.applied[0], L"");
    EXPECT_EQ(panel.divider, 17);
}

TEST_F(DisplayStatus, AFailedLoadLeavesTheComponentAlone)
{
    ScriptedReply failure;
    failure.error = {36, L"Not now"};
    StandInServer().ScriptReply(SCGetUserPref::kCode, failure);
    LayoutPanel panel("Failing");
    Store().LoadStatus(panel);
    // Unlike a missing entry, a failed call does not reach SetStatus at all, not even with empty
    // text.
    EXPECT_TRUE(panel.applied.empty());
    // The server call reports the failure; the store adds nothing of its own.
    EXPECT_EQ(ui_->GetRecorded("dialog").size(), 1u);
    StandInServer().ClearScript(SCGetUserPref::kCode);
}

TEST_F(DisplayStatus, ADisabledStoreSendsNothing)
{
    LayoutPanel panel("ImagePreview");
    Store().Register(&panel);
    // Registered first and disabled after, to show that only the traffic stops.
    Store().SetDisabled(true);
    Store().SaveStatus(panel);
    Store().LoadStatus(panel);
    EXPECT_TRUE(RequestsOf(SCSetUserPref::kCode).empty());
    EXPECT_TRUE(RequestsOf(SCGetUserPref::kCode).empty());
    EXPECT_TRUE(panel.applied.empty());
    // Unregister still works while the store is off. It is needed because the panel is a local and
    // the store outlives it.
    EXPECT_TRUE(Store().Unregister(&panel));
}

TEST_F(DisplayStatus, UnregisteringAnUnknownComponentIsFalse)
{
    LayoutPanel panel("Unknown");
    EXPECT_FALSE(Store().Unregister(&panel));
    Store().Register(&panel);
    // Registering twice counts once: the first Unregister removes the panel and the second finds
    // nothing.
    Store().Register(&panel);
    EXPECT_TRUE(Store().Unregister(&panel));
    EXPECT_FALSE(Store().Unregister(&panel));
}
