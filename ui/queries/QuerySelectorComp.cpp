/*
 * Turns the choice in the combo box and the click on the refresh button into calls to the
 * listeners, and remembers the chosen query's id between them.
 */
#include "ui/queries/QuerySelectorComp.h"

#include "soap/errors/TarvoErrorManager.h"

QuerySelectorComp::QuerySelectorComp()
{
    comboBox_ = std::make_unique<juce::ComboBox>("Queries");
    comboBox_->setComponentID("Queries");
    comboBox_->addListener(this);
    addAndMakeVisible(*comboBox_);
    refreshButton_ = std::make_unique<TarvoButtonIcon>(0, juce::String());
    refreshButton_->setComponentID("Refresh");
    refreshButton_->setButtonText("Refresh");
    refreshButton_->addListener(this);
    refreshButton_->setEnabled(true);
    addAndMakeVisible(*refreshButton_);
}

QuerySelectorComp::~QuerySelectorComp()
{
    refreshButton_.reset();
    comboBox_.reset();
}

// The id is stored apart from the box, so GetSelectedQueryId returns it even when the box has no
// such item.
void QuerySelectorComp::SetSelectedQueryId(int id)
{
    selectedQueryId_ = id;
    comboBox_->setSelectedId(id, juce::dontSendNotification);
}

// The button is as wide as the strip is high, with a gap of 4: at 200 by 24 the box takes 172
// pixels and the button starts at 176.
void QuerySelectorComp::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    comboBox_->setBounds(0, 0, w - h - 4, h);
    refreshButton_->setBounds(w - h, 0, h, h);
}

void QuerySelectorComp::comboBoxChanged(juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    selectedQueryId_ = id;
    // An emptied selection is stored as 0 but not told to the listeners.
    if (id != 0)
        TellingFailure("The query's selection", [this, id]
                       { listeners_.call([id](QuerySelectorCompListener& l) { l.QuerySelected(id); }); });
}

void QuerySelectorComp::buttonClicked(juce::Button* button)
{
    if (button != refreshButton_.get())
        return;
    const juce::ModifierKeys modifiers = refreshButton_->GetLastClickModifiers();
    TellingFailure(
        "The query's refresh", [&]
        { listeners_.call([&modifiers](QuerySelectorCompListener& l) { l.RefreshRequested(modifiers); }); });
}
