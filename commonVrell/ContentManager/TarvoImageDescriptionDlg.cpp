/*
 * Builds the dialog, lays out its two pairs of radio buttons and keeps the chosen values in two
 * integers. The constructor puts the buttons in the state that matches the initial values of those
 * integers, and only then starts listening. From there a choice travels one way: a button turned
 * on, by the user or by SetImagesToProcess, reports to buttonClicked, which stores the matching
 * constant for the getters to return. Clicks on other buttons go on to the base dialog.
 */
#include "commonVrell/ContentManager/TarvoImageDescriptionDlg.h"

#include "common/ui/Translated.h"

namespace
{
constexpr int kWidth = 400;
constexpr int kHeight = 140;
constexpr int kRowHeight = 20;
constexpr int kProcessGroup = 1;
constexpr int kTypeGroup = 2;
} // namespace

TarvoImageDescriptionDlg::TarvoImageDescriptionDlg() : NorlaJuceDialogComponent(3)
{
    imagesLabel_.setText(Translated(L"Images to process"), juce::dontSendNotification);
    allImages_.setButtonText(Translated(L"All document images"));
    selectedImages_.setButtonText(Translated(L"Selected images"));
    typeLabel_.setText(Translated(L"Image type"), juce::dontSendNotification);
    highResolution_.setButtonText(Translated(L"High resolution"));
    lowResolution_.setButtonText(Translated(L"Low resolution"));

    // The IDs stay the same in every language, unlike the button texts, so a button can be found
    // by its ID whatever the translation.
    allImages_.setComponentID("aiImages.all");
    selectedImages_.setComponentID("aiImages.selected");
    highResolution_.setComponentID("aiImages.high");
    lowResolution_.setComponentID("aiImages.low");
    // JUCE turns off the other buttons of the same parent that share a group id, so the two pairs
    // need different ids: with one id, choosing a resolution would clear the choice of images.
    for (juce::ToggleButton* button : {&allImages_, &selectedImages_})
        button->setRadioGroupId(kProcessGroup);
    for (juce::ToggleButton* button : {&highResolution_, &lowResolution_})
        button->setRadioGroupId(kTypeGroup);
    // These two states must agree with the initial values of imagesToProcess_ and imageType_. No
    // notification is sent, so buttonClicked does not set the fields here; change a default in
    // both places.
    allImages_.setToggleState(true, juce::dontSendNotification);
    lowResolution_.setToggleState(true, juce::dontSendNotification);

    // The list type is spelled out because labels and toggle buttons are mixed, and no common
    // pointer type could be deduced from the braces.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &imagesLabel_, &allImages_, &selectedImages_, &typeLabel_, &highResolution_, &lowResolution_})
        addAndMakeVisible(child);
    for (juce::ToggleButton* button : {&allImages_, &selectedImages_, &highResolution_, &lowResolution_})
        button->addListener(this);
    // Setting the size makes JUCE call resized(), so it comes last, once the children have been
    // added.
    setSize(kWidth, kHeight);
}

TarvoImageDescriptionDlg::~TarvoImageDescriptionDlg() = default;

void TarvoImageDescriptionDlg::resized()
{
    auto area = GetContentBounds();
    // Takes two rows off the top of the shared area, one for the label and one for the buttons, so
    // each call starts below the previous one. The first button gets half the width rounded down
    // and the second what is left: 381 pixels split into 190 and 191.
    auto layGroup = [&area](juce::Label& label, juce::ToggleButton& first, juce::ToggleButton& second)
    {
        auto row = area.removeFromTop(kRowHeight);
        label.setBounds(row);
        row = area.removeFromTop(kRowHeight);
        first.setBounds(row.removeFromLeft(row.getWidth() / 2));
        second.setBounds(row);
    };
    layGroup(imagesLabel_, allImages_, selectedImages_);
    area.removeFromTop(2);
    layGroup(typeLabel_, highResolution_, lowResolution_);
    NorlaJuceDialogComponent::resized();
}

void TarvoImageDescriptionDlg::buttonClicked(juce::Button* button)
{
    // The radio button that went off in the group reports too; only the one turned on counts.
    const bool on = button->getToggleState();
    // The state test is limited to the four radio buttons. An ordinary push button normally
    // reports as off, and returning early for it would keep its click from the base dialog.
    if (button == &allImages_ || button == &selectedImages_ || button == &highResolution_ ||
        button == &lowResolution_)
    {
        if (!on)
            return;
    }
    if (button == &allImages_)
        imagesToProcess_ = kAllImages;
    else if (button == &selectedImages_)
        imagesToProcess_ = kSelectedImages;
    else if (button == &highResolution_)
        imageType_ = kHighResolution;
    else if (button == &lowResolution_)
        imageType_ = kLowResolution;
    else
        NorlaJuceDialogComponent::buttonClicked(button);
}

// The field is not written here: the synchronous notification runs buttonClicked, which stores the
// value before this returns. If the button is already on, JUCE sends nothing and the field already
// holds that value. A number other than kAllImages, such as 0, selects the selected images.
void TarvoImageDescriptionDlg::SetImagesToProcess(int value)
{
    (value == kAllImages ? allImages_ : selectedImages_).setToggleState(true, juce::sendNotificationSync);
}
