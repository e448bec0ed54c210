/*
 * Mirrors two flags of the selected page items in two toggles and writes a click back to the same
 * items. UpdateFromSelection takes a snapshot of the selection into items_, and buttonClicked
 * works on that snapshot without asking the host again, so the update has to run whenever the
 * selection changes. The constructor publishes the palette through the file's instance pointer and
 * the destructor clears it.
 */
#include "plugin/views/TarvoTemplateBoxPalette.h"

#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/ui/TarvoColourId.h"

namespace
{
TarvoTemplateBoxPalette* instance = nullptr;
// The colour the program's look-and-feel fills a toggle's box with.
constexpr int kToggleFillColourId = juce::TextButton::buttonColourId;

// Red and off when the items disagree; the scheme's colour and the common flag otherwise.
void ShowFlag(juce::ToggleButton& toggle, bool value, bool agree)
{
    if (agree)
        toggle.setColour(kToggleFillColourId, toggle.getLookAndFeel().findColour(TarvoColourId::DefaultFill));
    else
        toggle.setColour(kToggleFillColourId,
                         toggle.getLookAndFeel().findColour(TarvoColourId::DisagreeingFlag));
    // Without a notification this change of display does not come back as a click, which would
    // write the flag to the items.
    toggle.setToggleState(agree && value, juce::dontSendNotification);
}
} // namespace

TarvoTemplateBoxPalette::TarvoTemplateBoxPalette()
    : template_(std::make_unique<juce::ToggleButton>("Template box")),
      replaceTags_(std::make_unique<juce::ToggleButton>("Replace tags"))
{
    template_->setComponentID("templateBox");
    replaceTags_->setComponentID("replaceTags");
    setOpaque(true);
    setEnabled(false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    for (juce::ToggleButton* toggle : {template_.get(), replaceTags_.get()})
    {
        toggle->setEnabled(false);
        addAndMakeVisible(toggle);
        toggle->addListener(this);
    }
    instance = this;
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

TarvoTemplateBoxPalette::~TarvoTemplateBoxPalette()
{
    NorlaPostInitManager::Instance().Unregister(this);
    instance = nullptr;
    items_.clear();
    replaceTags_.reset();
    template_.reset();
}

TarvoTemplateBoxPalette* TarvoTemplateBoxPalette::GetInstance()
{
    return instance;
}

void TarvoTemplateBoxPalette::PostInit()
{
    // Enables the panel alone. A JUCE child counts as enabled only while its parents are, so in
    // local mode the toggles stay inert even with items selected.
    if (!NorlaLocalLoginUtils::IsLocalModeActive())
        setEnabled(true);
}

juce::Point<int> TarvoTemplateBoxPalette::ConstrainSize(juce::Point<int> proposed)
{
    // Room for both toggles: the second ends at 25 + 20 = 45, which leaves 5 pixels below it. A
    // proposed 100 by 80 becomes 140 by 80.
    return {std::max(proposed.x, 140), std::max(proposed.y, 50)};
}

void TarvoTemplateBoxPalette::resized()
{
    template_->setBounds(5, 5, 120, 20);
    replaceTags_->setBounds(5, 25, 120, 20);
}

void TarvoTemplateBoxPalette::UpdateFromSelection()
{
    items_.clear();
    auto* suite = QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID);
    if (suite != nullptr && !suite->IsTextSelection())
    {
        host::UIDList selected;
        suite->GetSelectedItems(selected);
        for (host::UID uid : selected.uids)
            items_.emplace_back(selected.database, uid);
    }
    bool isTemplate = false;
    bool replaceTags = false;
    // Both start true, so an empty selection shows off in the normal colour and not in red.
    bool templatesAgree = true;
    bool replacesAgree = true;
    if (!items_.empty())
    {
        isTemplate = items_.front().IsTemplate();
        replaceTags = items_.front().GetReplaceTags();
        // Comparing with the first item is enough: for true, true, false the third item clears the
        // agreement, and it stays cleared.
        for (const KivraPageItem& item : items_)
        {
            templatesAgree = templatesAgree && item.IsTemplate() == isTemplate;
            replacesAgree = replacesAgree && item.GetReplaceTags() == replaceTags;
        }
    }
    ShowFlag(*template_, isTemplate, templatesAgree);
    ShowFlag(*replaceTags_, replaceTags, replacesAgree);
    template_->setEnabled(!items_.empty());
    replaceTags_->setEnabled(!items_.empty());
}

void TarvoTemplateBoxPalette::buttonClicked(juce::Button* button)
{
    auto* toggle = dynamic_cast<juce::ToggleButton*>(button);
    if (toggle == nullptr)
        return;
    // JUCE has already flipped the toggle, so its state is the new value. A disagreeing flag was
    // shown off, so the first click on it sets the flag on all the items and brings the normal
    // colour back.
    ShowFlag(*toggle, toggle->getToggleState(), true);
    for (KivraPageItem& item : items_)
    {
        if (toggle == template_.get())
            item.SetIsTemplate(toggle->getToggleState());
        else
            item.SetReplaceTags(toggle->getToggleState());
    }
}
