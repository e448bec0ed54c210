// The plug-in's host dialog: its JUCE view shows the dialog component in an opaque main panel,
// and the dialog's controller detaches that component as the dialog closes, so it outlives the
// dialog; one still attached goes with the panel.
#include "host/kernel/SessionHooks.h"
#include "plugin/views/NorlaDialogView.h"
#include "tests/plugin/PluginFixture.h"

#include <gtest/gtest.h>

namespace
{
class DialogViewsTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        MakeSession(Settings(SessionMode::Server));
        LoadPlugin();
        window_.setSize(600, 600);
    }
    void TearDown() override
    {
        dialog_.reset();
        UnloadPlugin();
        PluginFixture::TearDown();
    }

    NorlaDialogView& OpenDialog()
    {
        const host::DialogResource* resource = host::SessionHooks::Of(*session_).dialogs.Find(L"JuceDialog");
        if (resource == nullptr)
            throw std::runtime_error("the resource file has no JuceDialog");
        dialog_ = std::make_unique<host::HostDialog>(session_->GetImplementations(), *resource);
        auto* view = dynamic_cast<NorlaDialogView*>(dialog_->GetWidgetView(kNorlaDialogViewWidgetID));
        if (view == nullptr)
            throw std::runtime_error("the dialog's widget is no NorlaDialogView");
        return *view;
    }
    // Into the window, shown or hidden as the host reports the view.
    void Show(bool visible = true)
    {
        dialog_->GetContent().setVisible(visible);
        window_.addChildComponent(dialog_->GetContent());
    }

    juce::Component window_;
    std::unique_ptr<host::HostDialog> dialog_;
};

// Counts itself out when deleted.
struct Probe : juce::Component
{
    explicit Probe(bool& deleted) : deleted_(deleted) { setComponentID("probe"); }
    ~Probe() override { deleted_ = true; }
    bool& deleted_;
};
} // namespace

TEST_F(DialogViewsTest, TheResourceDialogHasThePluginsControllerAndView)
{
    OpenDialog();
    EXPECT_NE(dialog_->GetDialogObject().Query<JuceDlgDialogController>(host::kDialogControllerIID), nullptr);
    auto* controller = dialog_->GetDialogObject().Query<host::CDialogController>(host::kDialogControllerIID);
    EXPECT_EQ(controller->ValidateDialogFields(), 0u);
    // The dialog's title and size come from the resource file.
    const host::DialogResource* resource = host::SessionHooks::Of(*session_).dialogs.Find(L"JuceDialog");
    EXPECT_EQ(resource->title, L"Tarvo");
    dialog_.reset();
    UnloadPlugin();
    EXPECT_EQ(host::SessionHooks::Of(*session_).dialogs.Find(L"JuceDialog"), nullptr)
        << "gone with the plug-in";
    LoadPlugin();
}

TEST_F(DialogViewsTest, TheDialogComponentFillsTheOpaqueMainPanelAndFollowsItsSize)
{
    NorlaDialogView& view = OpenDialog();
    bool deleted = false;
    auto probe = std::make_unique<Probe>(deleted);
    probe->setTopLeftPosition(3, 4);
    view.SetDialogComponent(probe.get());
    EXPECT_EQ(view.GetMainPanel(), nullptr) << "made when the host first needs it";
    Show();

    NorlaJuceDialogMainPanel* panel = view.GetMainPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view.GetComponent(), panel);
    EXPECT_TRUE(panel->isOpaque());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getParentComponent(), host::GetFirstSubview(view.GetPaletteNativeView()));
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(probe->getParentComponent(), panel);
    EXPECT_TRUE(probe->isVisible());
    // Its own position kept, the panel's size given.
    EXPECT_EQ(probe->getBounds(), juce::Rectangle<int>(3, 4, 400, 300));

    dialog_->GetContent().setSize(500, 400);
    EXPECT_EQ(panel->getBounds().getWidth(), 500);
    EXPECT_EQ(probe->getBounds(), juce::Rectangle<int>(3, 4, 500, panel->getHeight()));

    // A second placement in the same window changes nothing.
    view.WindowChanged();
    EXPECT_EQ(view.GetMainPanel(), panel);

    // Closing detaches it: it outlives the dialog, its panel goes.
    dialog_->Close();
    EXPECT_EQ(probe->getParentComponent(), nullptr);
    EXPECT_EQ(view.GetDialogComponent(), nullptr);
    EXPECT_EQ(view.GetComponent(), nullptr);
    dialog_.reset();
    EXPECT_FALSE(deleted);
}

TEST_F(DialogViewsTest, AComponentStillAttachedGoesWithTheDialogView)
{
    NorlaDialogView& view = OpenDialog();
    bool deleted = false;
    auto* probe = new Probe(deleted);
    view.SetDialogComponent(probe);
    Show();
    ASSERT_EQ(probe->getParentComponent(), view.GetMainPanel());
    dialog_.reset();
    EXPECT_TRUE(deleted);
}

TEST_F(DialogViewsTest, WithoutAComponentTheViewShowsAnEmptyPanelAndDetachingDoesNothing)
{
    NorlaDialogView& view = OpenDialog();
    Show(false);
    NorlaJuceDialogMainPanel* panel = view.GetMainPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getNumChildComponents(), 0);
    EXPECT_FALSE(panel->isVisible()) << "the host reported the view hidden";
    EXPECT_EQ(panel->ReleaseDialogComponent(), nullptr);
    view.DetachDialogComponent();
    EXPECT_EQ(view.GetMainPanel(), panel);
    dialog_->Close();
    EXPECT_EQ(view.GetMainPanel(), nullptr);
}
