// The formula panel's bridge in the plug-in: what the panel is told as the selection changes,
// and the placements that end before an image is placed, with the formula stand-in as service.
#include "ui/images/TarvoMathManager.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/kernel/HtmlExtensionEvents.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"
#include "session/SessionFormulaAndNodes.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/WebStandin.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kPanel = "es.zemtek.tarvowiris.panel";

class FormulaPanel : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        formula_ = std::make_unique<WebStandin>("formula", std::vector<std::string>{}, folder_.Path());
        ASSERT_TRUE(formula_->Listening()) << formula_->Output();
        auto settings = Settings(SessionMode::Server);
        settings.mathImageAddress = juce::String(formula_->Endpoint() + "/formula").toWideCharPointer();
        settings.mathEditorConfig = L"ref-42";
        MakeSession(settings);
        LoadPluginLoggedIn();
        // Added before Init, because Init's own event is one the first test looks for; an observer
        // added later would miss it.
        host::HtmlExtensionEvents::Of(*session_).AddObserver([this](const host::HtmlExtensionEvent& e)
                                                             { events_.push_back(e.type + " " + e.data); });
        Manager().Init();
    }
    void TearDown() override
    {
        // The manager is a singleton that outlives each test, so it is shut down here, before the
        // base fixture's teardown runs.
        Manager().Shutdown();
        PluginFixture::TearDown();
    }

    tarvo::session::SessionDataWithFormulaSwitch& Switch()
    {
        // A cast to a reference throws std::bad_cast when the session's data is of another type,
        // so a test never goes on with a null.
        return dynamic_cast<tarvo::session::SessionDataWithFormulaSwitch&>(tarvo_->Data());
    }
    static TarvoMathManager& Manager() { return TarvoMathManager::GetInstance(); }
    host::Application& App() { return session_->GetApplication(); }

    host::UID Graphic(host::Document& doc, double x)
    {
        return doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {x, 20, 80, 60},
                               host::FrameContent::Graphic);
    }
    void Select(host::Document& doc, std::vector<host::UID> items)
    {
        // OnMathSelected gets the document but not the items, so the application's selection has
        // to be in place before the call.
        App().SetSelection(items);
        Manager().OnMathSelected(&doc);
    }
    // Takes the extension's name as a parameter so that a test can also pose as a panel the
    // manager must ignore.
    void Confirm(const std::string& extension, const std::string& mathML)
    {
        host::HtmlExtensionEvents::Of(*session_).DispatchEvent(
            {TarvoMathManager::kOkEvent, 1, "IDSN", extension, mathML});
    }
    // Returns every alert recorded so far in the test, oldest first; nothing clears them, so a
    // later check looks at back().
    std::vector<std::wstring> Alerts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& alert : ui_->GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }

    std::unique_ptr<WebStandin> formula_;
    std::vector<std::string> events_;
};

TEST_F(FormulaPanel, ThePanelHearsTheConfigurationAndWhatTheSelectionOffers)
{
    // Guards the next line: front() on an empty vector is undefined.
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front(), "es.zemtek.wiris.init ref-42");
    host::Document& doc = App().NewDocument(L"Formulas", 1);
    const host::UID graphic = Graphic(doc, 20);
    const host::UID other = Graphic(doc, 120);
    const host::UID locked = Graphic(doc, 220);
    const host::UID text = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {20, 200, 100, 40}, u"x");
    KivraPageItem(&doc, graphic).SetMathML("<math><mn>1</mn></math>");
    KivraPageItem lockedItem(&doc, locked);
    lockedItem.SetMathML("<math><mn>2</mn></math>");
    lockedItem.SetContentFlag(true);

    // Drops the events of the setup, so that the comparison below covers exactly the five
    // selections.
    events_.clear();
    Select(doc, {graphic});
    Select(doc, {text});
    Select(doc, {graphic, other});
    Select(doc, {locked});
    Select(doc, {});
    // Only a single unlocked graphic frame gives "mathselected". The text frame, the pair and the
    // empty selection give the read-only event without data, where the trailing space comes from
    // the observer's join; the locked frame is read-only too but still sends its formula.
    // Comparing whole vectors also proves one event for each selection, in order.
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "es.zemtek.wiris.mathselected <math><mn>1</mn></math>",
                           "es.zemtek.wiris.readonlymathselected ",
                           "es.zemtek.wiris.readonlymathselected ",
                           "es.zemtek.wiris.readonlymathselected <math><mn>2</mn></math>",
                           "es.zemtek.wiris.readonlymathselected ",
                       }));
}

TEST_F(FormulaPanel, PlacementsThatCannotPlaceAnImage)
{
    host::Document& doc = App().NewDocument(L"Unsaved", 1);
    const host::UID graphic = Graphic(doc, 20);
    const host::UID locked = Graphic(doc, 120);
    KivraPageItem(&doc, locked).SetContentFlag(true);
    const std::string mathML = "<math><mi>x</mi><mo>+</mo><mn>1</mn></math>";

    // No frame selected, or another panel: nothing happens.
    Select(doc, {});
    Confirm(kPanel, mathML);
    // With a usable frame selected, the extension's name is the only reason left for the next
    // confirmation to be ignored.
    Select(doc, {graphic});
    Confirm("es.zemtek.other.panel", mathML);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(KivraPageItem(&doc, graphic).GetMathML(), "");

    // An unsaved document keeps the formula but asks nothing of the service.
    Confirm(kPanel, mathML);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"You must save the document before placing formula."});
    EXPECT_EQ(KivraPageItem(&doc, graphic).GetMathML(), mathML);
    EXPECT_TRUE(KivraPageItem(&doc, graphic).IsFormula());
    EXPECT_EQ(formula_->Log(), "");
    EXPECT_FALSE(Switch().IsFormulaSwitchOn());
    // Two changes are one switch on and one switch off, so this early end restores the switch too,
    // and the two ignored confirmations before it never touched it.
    EXPECT_EQ(Switch().CountFormulaSwitchChanges(), 2);

    // Saved, a frame whose content is locked takes no image; the downloaded file goes.
    const auto saved = folder_.Path() / "Saved.tdoc";
    App().SaveDocumentAs(doc, juce::File(saved.string()));
    Select(doc, {locked});
    Confirm(kPanel, mathML);
    EXPECT_EQ(Alerts().back(), L"Error placing image.");
    // The 200 shows that the service delivered the image, so the alert comes from the placing and
    // not from the download.
    EXPECT_NE(formula_->Log().find("\tformat=eps\tmml=" + mathML + "\treferer=ref-42\t200"),
              std::string::npos)
        << formula_->Log();
    // The formula is kept on the item even though its image could not be placed.
    EXPECT_EQ(KivraPageItem(&doc, locked).GetMathML(), mathML);
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        EXPECT_NE(entry.path().extension(), ".eps") << entry.path();
    EXPECT_FALSE(Switch().IsFormulaSwitchOn());
}
} // namespace
