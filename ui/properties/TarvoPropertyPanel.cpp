/*
 * Stacks sections of editors in a holder that the viewport scrolls, and relays each editor's
 * committed change to the panel's listeners. Ownership runs downwards: the viewport owns the
 * holder, the holder its sections, and a section its editors, so a raw editor pointer handed out
 * here is good only while its section lives. Adding or clearing sections ends in resized(), which
 * works out all positions afresh from the heights the editors prefer.
 */
#include "ui/properties/TarvoPropertyPanel.h"

#include "common/ui/TarvoColourId.h"

#include <cwctype>

namespace
{
constexpr int kLabelCellColourId = 0x100E801;

// The size check comes first so that the loop can index b with a's length. Case is folded one
// wchar_t at a time, so "Name" equals "NAME".
bool SameLabelIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Section

TarvoPropertyPanel::SectionComponent::SectionComponent(
    std::vector<std::unique_ptr<TarvoPropertyComponent>> editors)
    : editors_(std::move(editors))
{
    // Clicks pass through the section's own surface but still reach the editors on it.
    setInterceptsMouseClicks(false, true);
    for (auto& editor : editors_)
        addAndMakeVisible(*editor);
}

TarvoPropertyPanel::SectionComponent::~SectionComponent()
{
    // Last first, as they were stacked.
    while (!editors_.empty())
        editors_.pop_back();
}

int TarvoPropertyPanel::SectionComponent::GetPreferredHeight() const
{
    // Two editors of 20 and 66 pixels under a title height of 0 give 86. resized() stacks by the
    // same heights, so the two methods have to change together.
    int height = titleHeight_;
    if (open_)
        for (const auto& editor : editors_)
            height += editor->GetPreferredHeight();
    return height;
}

void TarvoPropertyPanel::SectionComponent::resized()
{
    int y = titleHeight_;
    for (const auto& editor : editors_)
    {
        // One pixel stays free on either side: a section 300 wide gives editors 298 wide, starting
        // at x = 1.
        editor->setBounds(1, y, getWidth() - 2, editor->GetPreferredHeight());
        y += editor->GetPreferredHeight();
    }
}

// ---------------------------------------------------------------------------------------------
// Holder

TarvoPropertyPanel::PropertyHolderComponent::~PropertyHolderComponent()
{
    Clear();
}

void TarvoPropertyPanel::PropertyHolderComponent::Add(std::unique_ptr<SectionComponent> section)
{
    // Has to come before the move, which leaves the pointer null.
    addAndMakeVisible(*section);
    sections_.push_back(std::move(section));
}

void TarvoPropertyPanel::PropertyHolderComponent::Clear()
{
    while (!sections_.empty())
        sections_.pop_back();
}

// The summed height becomes the holder's own height, and that is what the viewport scrolls over.
// The explicit repaint covers the case where the size stays the same and setSize() has nothing to
// do.
void TarvoPropertyPanel::PropertyHolderComponent::LayOut(int width)
{
    int y = 0;
    for (const auto& section : sections_)
    {
        const int height = section->GetPreferredHeight();
        section->setBounds(0, y, width, height);
        y += height;
    }
    setSize(width, y);
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Panel

TarvoPropertyPanel::TarvoPropertyPanel() : emptyMessage_("(nothing selected)")
{
    // Passing true makes the viewport delete the holder, so the panel keeps no pointer of its own.
    viewport_.setViewedComponent(new PropertyHolderComponent(), true);
    addAndMakeVisible(viewport_);
}

TarvoPropertyPanel::~TarvoPropertyPanel() = default;

// The cast is unchecked and relies on the constructor having set the viewed component. Code that
// gets at the viewport through GetViewport() must not put another component in it.
TarvoPropertyPanel::PropertyHolderComponent& TarvoPropertyPanel::Holder() const
{
    return *static_cast<PropertyHolderComponent*>(viewport_.getViewedComponent());
}

// Registers the panel with each editor, which AddSection() does not do for editors passed to it
// directly. Records without an editor are skipped. An empty list still adds a section without
// rows, after which the panel no longer counts as empty.
void TarvoPropertyPanel::SetProperties(const std::vector<TarvoProperty>& properties)
{
    Clear();
    std::vector<std::unique_ptr<TarvoPropertyComponent>> editors;
    for (const TarvoProperty& property : properties)
        if (auto editor = CreatePropertyComponent(property, false))
        {
            editor->AddListener(this);
            editors.push_back(std::move(editor));
        }
    AddSection(std::move(editors));
}

void TarvoPropertyPanel::AddSection(std::vector<std::unique_ptr<TarvoPropertyComponent>> editors)
{
    if (Holder().IsEmpty())
        repaint(); // the empty message goes
    Holder().Add(std::make_unique<SectionComponent>(std::move(editors)));
    resized();
}

void TarvoPropertyPanel::Clear()
{
    if (Holder().IsEmpty())
        return;
    Holder().Clear();
    resized();
}

// Appends to the vector without clearing it; the pointers are borrowed from the sections.
void TarvoPropertyPanel::GetPropertyComponents(std::vector<TarvoPropertyComponent*>& editors) const
{
    for (const auto& section : Holder().GetSections())
        for (const auto& editor : section->GetEditors())
            editors.push_back(editor.get());
}

void TarvoPropertyPanel::MarkDifferentValue(const TarvoProperty& property)
{
    for (const auto& section : Holder().GetSections())
        for (const auto& editor : section->GetEditors())
        {
            if (!SameLabelIgnoringCase(editor->GetProperty().GetLabel(), property.GetLabel()))
                continue;
            if (editor->GetProperty() != property)
            {
                editor->Clear();
                editor->setColour(kLabelCellColourId,
                                  section->findColour(kLabelCellColourId).withAlpha(0.6f));
                editor->repaint();
            }
            // Leaves the inner loop only, so the first matching row of each section is handled.
            break;
        }
}

// With apply false the width is stored but no row is laid out again. A width of 0 brings back the
// automatic one.
void TarvoPropertyPanel::SetLabelWidth(bool apply, double width)
{
    labelWidth_ = width;
    if (!apply)
        return;
    for (const auto& section : Holder().GetSections())
        for (const auto& editor : section->GetEditors())
            editor->resized();
    Holder().repaint();
}

double TarvoPropertyPanel::GetLabelWidth() const
{
    if (labelWidth_ != 0.0)
        return labelWidth_;
    // A panel 450 wide gives 150, one 900 wide gives 200.
    return std::min(getWidth() / 3.0, 200.0);
}

void TarvoPropertyPanel::CommitAll()
{
    std::vector<TarvoPropertyComponent*> editors;
    GetPropertyComponents(editors);
    for (TarvoPropertyComponent* editor : editors)
        editor->CommitIfModified();
}

void TarvoPropertyPanel::AddListener(Listener* listener)
{
    listeners_.add(listener);
}

void TarvoPropertyPanel::RemoveListener(Listener* listener)
{
    listeners_.remove(listener);
}

void TarvoPropertyPanel::PropertyChanged(TarvoPropertyComponent* editor)
{
    // A listener may delete this panel, and with it the editor.
    juce::Component::SafePointer<TarvoPropertyPanel> self(this);
    TarvoProperty& property = editor->GetProperty();
    // Iterating over a copy lets a listener add or remove listeners during its call. One removed
    // meanwhile is skipped by the contains() check, and one added meanwhile is first called at the
    // next change.
    const std::vector<Listener*> snapshot(listeners_.getListeners().begin(), listeners_.getListeners().end());
    for (Listener* listener : snapshot)
    {
        if (self == nullptr)
            return;
        if (listeners_.contains(listener))
            listener->PropertyChanged(property);
    }
}

void TarvoPropertyPanel::resized()
{
    // The viewport needs its bounds first, because the visible width is derived from them.
    viewport_.setBounds(getLocalBounds());
    const int width = viewport_.getMaximumVisibleWidth();
    Holder().LayOut(width);
    // A scroll bar that came or went changes the width once more.
    if (viewport_.getMaximumVisibleWidth() != width)
        Holder().LayOut(viewport_.getMaximumVisibleWidth());
}

void TarvoPropertyPanel::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(TarvoColourId::WidgetBackground));
    if (!Holder().IsEmpty())
        return;
    g.setColour(getLookAndFeel().findColour(TarvoColourId::DefaultText));
    g.setFont(14.0f);
    g.drawText(emptyMessage_, 0, 0, getWidth(), 30, juce::Justification::centred, true);
}
