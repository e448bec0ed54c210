/*
 * Edits a colour property through a swatch that opens a colour selector. The property holds the
 * colour as one number, red * 65536 + green * 256 + blue, which ColourOf and RgbOf convert from
 * and to; alpha is not stored. A choice in the selector comes back through ColourSelected, which
 * updates the swatch and then commits through the wrapper, while a cancel just closes the
 * call-out. saved_ keeps the number that IsModified and Revert work from.
 */
#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"

#include "common/TextConversions.h"
#include "common/ui/TarvoColourId.h"
#include "common/ui/TarvoColourSelector.h"

#include <typeinfo>

namespace
{
juce::Colour ColourOf(int32_t rgb)
{
    // Bits above the lowest 24 are dropped. For example, 16744448 (0xFF8000) gives red 255, green
    // 128 and blue 0.
    return juce::Colour(static_cast<juce::uint8>((rgb >> 16) & 0xFF),
                        static_cast<juce::uint8>((rgb >> 8) & 0xFF), static_cast<juce::uint8>(rgb & 0xFF));
}

int32_t RgbOf(juce::Colour colour)
{
    // Reverses ColourOf for numbers from 0 to 16777215: red 255, green 128 and blue 0 give
    // 16711680 + 32768 + 0 = 16744448.
    return colour.getRed() * 65536 + colour.getGreen() * 256 + colour.getBlue();
}
} // namespace

class TarvoColourPropertyComponent::InternalWrapperComponent final : public TarvoPropertyInner
{
public:
    // The swatch: the colour over a checkerboard with its hex text; a click opens the selector.
    class ColourPropertyComponent final : public juce::Component, public TarvoColourSelector::Listener
    {
    public:
        explicit ColourPropertyComponent(InternalWrapperComponent& owner) : owner_(owner) {}

        juce::Colour GetColour() const { return colour_; }
        void SetColour(juce::Colour colour)
        {
            // Alpha is not part of the stored number, so each colour is made opaque before it is
            // shown.
            colour_ = colour.withAlpha(1.0f);
            // The text it shows, also for screen readers.
            setTitle(colour_.toDisplayString(false));
            repaint();
        }

        void paint(juce::Graphics& g) override
        {
            const auto& lookAndFeel = getLookAndFeel();
            g.fillAll(lookAndFeel.findColour(TarvoColourId::WidgetBackground));
            // Leaves a margin of 2 pixels on each side; the maximum keeps the size from going
            // negative in a very small component.
            const juce::Rectangle<int> area(2, 2, std::max(0, getWidth() - 4), std::max(0, getHeight() - 4));
            g.fillCheckerBoard(
                area.toFloat(), 10.0f, 10.0f,
                lookAndFeel.findColour(TarvoColourId::SwatchCheckerDark).overlaidWith(colour_),
                lookAndFeel.findColour(TarvoColourId::SwatchCheckerLight).overlaidWith(colour_));
            g.setFont(juce::Font(getHeight() * 0.6f, juce::Font::bold));
            g.setColour(
                lookAndFeel.findColour(TarvoColourId::DefaultText).overlaidWith(colour_).contrasting());
            // Draws the title that SetColour set, so the visible text and the one for screen
            // readers cannot differ.
            g.drawFittedText(getTitle(), 2, 1, getWidth() - 4, getHeight() - 1, juce::Justification::centred,
                             1);
        }

        void mouseDown(const juce::MouseEvent&) override
        {
            if (!isEnabled())
                return;
            auto selector = std::make_unique<TarvoColourSelector>();
            selector->setSize(300, 400);
            // Set before the listener is added and without notification, so opening the selector
            // is not taken for a choice.
            selector->SetCurrentColour(colour_, juce::dontSendNotification);
            selector->AddListener(this);
            selector->setComponentID(getComponentID() + ".selector");
            // The selector now belongs to the call-out. callOut_ is a SafePointer that becomes
            // null when the box is deleted, so Dismiss does not reach a box that has already gone.
            callOut_ =
                &juce::CallOutBox::launchAsynchronously(std::move(selector), getScreenBounds(), nullptr);
        }

        void ColourSelected(juce::Colour colour) override
        {
            Dismiss();
            // Must come before the commit, because CommitValue reads the colour from the swatch.
            SetColour(colour);
            owner_.CommitAndNotify();
        }
        void SelectionCancelled() override { Dismiss(); }

    private:
        void Dismiss()
        {
            // Null when no box was opened or when it has already closed and been deleted.
            if (callOut_ != nullptr)
                callOut_->dismiss();
            callOut_ = nullptr;
        }

        InternalWrapperComponent& owner_;
        juce::Colour colour_{juce::Colours::black};
        juce::Component::SafePointer<juce::CallOutBox> callOut_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourPropertyComponent)
    };

    InternalWrapperComponent(TarvoPropertyComponent& owner, bool withOperator)
        : TarvoPropertyInner(owner, withOperator)
    {
        // This call is needed even for black, the swatch's default, since SetColour also sets the
        // title that paint draws.
        swatch_.SetColour(ColourOf(property_.GetIntValue()));
        AddValueWidget(swatch_);
        AddOperatorBoxIfWanted(TarvoOperatorKind::DateOrColour, nullptr);
        MarkSaved();
    }

    void CommitValue() override { property_.SetIntValue(RgbOf(swatch_.GetColour())); }
    // Compared as packed numbers, so choosing the saved colour again does not count as a change.
    bool IsModified() const override { return RgbOf(swatch_.GetColour()) != saved_; }
    void MarkSaved() override { saved_ = RgbOf(swatch_.GetColour()); }
    void Revert() override
    {
        swatch_.SetColour(ColourOf(saved_));
        MarkSaved();
    }
    // A number is the colour; other texts change nothing; an empty text is black.
    void SetValueText(const std::wstring& value, const std::wstring&) override
    {
        if (value.empty())
            swatch_.SetColour(juce::Colours::black);
        else
            try
            {
                // ColourOf uses just the lowest 24 bits, so 16777216 comes out as black.
                swatch_.SetColour(ColourOf(WideToInt(value, "C")));
            }
            catch (const std::bad_cast&)
            {
            }
        // Reached in all cases: after a text that was not understood, it writes the colour already
        // shown to the property.
        property_.SetIntValue(RgbOf(swatch_.GetColour()));
        MarkSaved();
    }

    using TarvoPropertyInner::CommitAndNotify;

private:
    ColourPropertyComponent swatch_{*this};
    int32_t saved_ = 0;
};

TarvoColourPropertyComponent::TarvoColourPropertyComponent(const TarvoProperty& property, bool withOperator)
    : TarvoPropertyComponent(property, kPropertyLabelHeight)
{
    SetInner(std::make_unique<InternalWrapperComponent>(*this, withOperator), kPropertyRowHeight);
}
