/*
 * Edits the annotation shapes handed to SetShapes. The panel listens to its content component:
 * each change the user makes there is written to the shapes, which are touched and then reported
 * through ShapeChanged, so that the document redraws and counts as modified. The shapes are not
 * owned, so a static observer, ShapeGone, takes a vanished one out of the list through the single
 * living panel.
 */
#include "plugin/views/TarvoAnnotPanel.h"

#include "commonVrell/annotations/INorlaAnnotDoc.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/views/JuceView.h"

#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"

#include <algorithm>

namespace
{
TarvoAnnotPanel* livingPanel = nullptr;
constexpr int kMinimumWidth = 390;
constexpr int kMinimumHeight = 250;

// JUCE's channels become fractions from 0 to 1: opaque red gives {1, 0, 0, 1}.
NorlaAnnotColor ToModel(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}
} // namespace

class NorlaAnnotView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override { return std::make_unique<TarvoAnnotPanel>(); }
};

NORLA_REGISTER_IMPLEMENTATION(NorlaAnnotView, 0x18625C)

TarvoAnnotPanel::TarvoAnnotPanel() : content_(std::make_unique<NorlaAnnotMainComp>())
{
    livingPanel = this;
    NorlaAnnotShape::SetGoneObserver(&TarvoAnnotPanel::ShapeGone);
    content_->AddListener(this);
    addAndMakeVisible(*content_);
    // Setting the size calls resized, which lays out content_, so the content has to exist by now.
    setSize(kMinimumWidth, kMinimumHeight);
}

TarvoAnnotPanel::~TarvoAnnotPanel()
{
    // Unhooked first, so that a shape going away later does not call into a destroyed panel.
    NorlaAnnotShape::SetGoneObserver(nullptr);
    livingPanel = nullptr;
}

TarvoAnnotPanel* TarvoAnnotPanel::GetInstance()
{
    return livingPanel;
}

void TarvoAnnotPanel::ShapeGone(NorlaAnnotShape* shape)
{
    if (livingPanel == nullptr)
        return;
    auto& shown = livingPanel->shapes_;
    // Only the address is compared, so the shape itself is not read while it is going away.
    if (std::find(shown.begin(), shown.end(), shape) == shown.end())
        return;
    std::vector<NorlaAnnotShape*> kept = shown;
    std::erase(kept, shape);
    livingPanel->SetShapes(kept, false);
}

void TarvoAnnotPanel::SetShapes(const std::vector<NorlaAnnotShape*>& shapes, bool focusText)
{
    shapes_ = shapes;
    content_->SetShapes(shapes_, focusText);
}

void TarvoAnnotPanel::resized()
{
    content_->setBounds(getLocalBounds());
}

juce::Point<int> TarvoAnnotPanel::ConstrainSize(juce::Point<int> proposed)
{
    // Each side is raised on its own: a proposed 300 by 600 becomes 390 by 600.
    return {std::max(proposed.x, kMinimumWidth), std::max(proposed.y, kMinimumHeight)};
}

void TarvoAnnotPanel::ShapeChanged(NorlaAnnotShape* shape)
{
    host::Session* session = host::GetExecutionContextSession();
    host::Document* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
    // Without a front document nothing is redrawn or marked, and the info labels keep their old
    // text.
    if (front == nullptr)
        return;
    if (auto annotations =
            host::QueryObjectInterface<INorlaAnnotDoc>({front, host::Database::kRootUID}, kNorlaAnnotDocIID))
        annotations->InvalidateShape(shape);
    front->SetModified(true);
    content_->UpdateInfoLabels();
}

template <class Change>
void TarvoAnnotPanel::ForEachNote(Change change)
{
    // The loop runs over a copy, because a call made from it could reach SetShapes and replace
    // shapes_. Shapes that are not text notes are skipped.
    for (NorlaAnnotShape* shape : std::vector<NorlaAnnotShape*>(shapes_))
        if (auto* note = dynamic_cast<NorlaAnnotTextShape*>(shape))
        {
            change(*note);
            note->Touch();
            ShapeChanged(note);
        }
}

void TarvoAnnotPanel::TextChanged(const std::wstring& text)
{
    // Text goes only to a note shown alone; with two notes shown, typing must not give both the
    // same words.
    if (shapes_.size() != 1 || dynamic_cast<NorlaAnnotTextShape*>(shapes_.front()) == nullptr)
        return;
    ForEachNote([&](NorlaAnnotTextShape& note) { note.SetText(text); });
}

void TarvoAnnotPanel::LineColourChanged(juce::Colour colour)
{
    // The line colour applies to every shown shape, unlike the background and text settings, which
    // go through ForEachNote.
    for (NorlaAnnotShape* shape : std::vector<NorlaAnnotShape*>(shapes_))
    {
        shape->SetColor(ToModel(colour));
        shape->Touch();
        ShapeChanged(shape);
    }
}

void TarvoAnnotPanel::BackgroundColourChanged(juce::Colour colour)
{
    ForEachNote([&](NorlaAnnotTextShape& note) { note.SetBackgroundColor(ToModel(colour)); });
}

void TarvoAnnotPanel::TextColourChanged(juce::Colour colour)
{
    ForEachNote([&](NorlaAnnotTextShape& note) { note.SetTextColor(ToModel(colour)); });
}

void TarvoAnnotPanel::LineWidthChanged(double width)
{
    for (NorlaAnnotShape* shape : std::vector<NorlaAnnotShape*>(shapes_))
    {
        // The old area first: a thinner line leaves less to draw.
        ShapeChanged(shape);
        shape->SetLineWidth(width);
        shape->Touch();
        // This second report covers the new area: going from width 1 to 5, the line reaches past
        // what was reported before.
        ShapeChanged(shape);
    }
}

void TarvoAnnotPanel::TextSizeChanged(double size)
{
    ForEachNote([&](NorlaAnnotTextShape& note) { note.SetFontSize(size); });
}
