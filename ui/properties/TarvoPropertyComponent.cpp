/*
 * Lays out and paints a property row, passes editing calls on to its inner value widget, and picks
 * the editor class for a record's type. The label width is shared: dragging a divider writes it to
 * the enclosing panel, and inline rows read it back from there for layout and painting. A commit
 * reaches the row's own record before the listeners hear of it. Until the inner widget is set, the
 * editing calls do nothing.
 */
#include "ui/properties/TarvoPropertyComponent.h"

#include "ui/properties/TarvoPropertyEditors.h"
#include "ui/properties/TarvoPropertyInner.h"
#include "ui/properties/TarvoPropertyPanel.h"

#include "common/ui/TarvoColourId.h"

#include <algorithm>
#include <vector>

namespace
{
// The label cell and the row's lines, as the look-and-feel sets them.
constexpr int kLabelCellColourId = 0x100E801;
constexpr int kOutlineColourId = 0x100E803;
constexpr int kDividerWidth = 8;
} // namespace

// ---------------------------------------------------------------------------------------------
// Divider

TarvoPropertyComponent::TarvoStretchableLayoutResizerBarWrapper::TarvoStretchableLayoutResizerBarWrapper()
    : juce::StretchableLayoutResizerBar(&layout_, 1, true)
{
    // The sizes are minimum, maximum and preferred, negative ones being fractions of the whole:
    // each side keeps at least 20 pixels and starts at half, around a bar of 4.
    layout_.setItemLayout(0, 20, -1.0, -0.5);
    layout_.setItemLayout(1, 4, 4, 4);
    layout_.setItemLayout(2, 20, -1.0, -0.5);
}

TarvoPropertyComponent::TarvoStretchableLayoutResizerBarWrapper::~TarvoStretchableLayoutResizerBarWrapper() =
    default;

// The layout needs an item on each side of the bar, so left_ and right_ stand in for label and
// value; they are never added to the parent.
void TarvoPropertyComponent::TarvoStretchableLayoutResizerBarWrapper::LayOutOverParent()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    juce::Component* items[] = {&left_, this, &right_};
    // Laying out sets this bar's own bounds, which can call resized() again; the flag stops that
    // call from starting another layout.
    mayLayOut_ = false;
    layout_.layOutComponents(items, 3, 0, 0, parent->getWidth(), parent->getHeight(), false, true);
    mayLayOut_ = true;
}

void TarvoPropertyComponent::TarvoStretchableLayoutResizerBarWrapper::resized()
{
    juce::Component* parent = getParentComponent();
    if (!mayLayOut_ || parent == nullptr)
        return;
    const int x = getX();
    // The bar's x becomes the preferred left width and the rest goes right: with a parent 300 wide
    // and x at 95, the right side gets 300 - 95 - 8 = 197.
    layout_.setItemLayout(0, 20, -1.0, x);
    layout_.setItemLayout(2, 20, -1.0, parent->getWidth() - x - kDividerWidth);
    LayOutOverParent();
}

void TarvoPropertyComponent::TarvoStretchableLayoutResizerBarWrapper::hasBeenMoved()
{
    TarvoPropertyComponent* editor = nullptr;
    TarvoPropertyPanel* panel = nullptr;
    if (FindPropertyPanel(this, editor, panel))
    {
        LayOutOverParent();
        // The panel must hold the new width before the parent's resized() runs, because an inline
        // row asks the panel for it there.
        panel->SetLabelWidth(true, layout_.getItemCurrentAbsoluteSize(0));
    }
    if (juce::Component* parent = getParentComponent())
        parent->resized();
}

// ---------------------------------------------------------------------------------------------
// Row

TarvoPropertyComponent::TarvoPropertyComponent(const TarvoProperty& property, int labelHeight)
    : property_(property), labelHeight_(labelHeight),
      divider_(std::make_unique<TarvoStretchableLayoutResizerBarWrapper>())
{
    setComponentID(WidgetId(property_, "row"));
    divider_->setComponentID(WidgetId(property_, "divider"));
    addAndMakeVisible(*divider_);
}

TarvoPropertyComponent::~TarvoPropertyComponent()
{
    // The inner component first: its widgets still talk to this row while they go.
    if (inner_ != nullptr)
        removeChildComponent(inner_.get());
    inner_.reset();
    divider_.reset();
}

// The inner component must not be null. With a label 22 high and a value 25 high, an inline row
// prefers 25 and one with its label above prefers 22 + 25 + 2 = 49.
void TarvoPropertyComponent::SetInner(std::unique_ptr<TarvoPropertyInner> inner, int valueHeight)
{
    inner_ = std::move(inner);
    // A row that is not inline has its label above the value.
    preferredHeight_ = property_.IsInline() ? valueHeight : labelHeight_ + valueHeight + 2;
    addAndMakeVisible(*inner_);
    inner_->toFront(false);
}

// For an auxiliary-data record with key "aux" and field 12, the suffix "operator" gives
// "aux_12.operator"; a null suffix gives the bare filter key.
juce::String TarvoPropertyComponent::WidgetId(const TarvoProperty& property, const char* suffix)
{
    juce::String id(property.GetFilterKey());
    if (suffix != nullptr)
        id << "." << suffix;
    return id;
}

int TarvoPropertyComponent::GetOperator() const
{
    return inner_ != nullptr ? inner_->GetOperator() : 0;
}

void TarvoPropertyComponent::SetOperator(int id)
{
    if (inner_ != nullptr)
        inner_->SetOperator(id);
}

void TarvoPropertyComponent::Clear()
{
    SetValueText({}, {});
}

void TarvoPropertyComponent::CommitValue()
{
    if (inner_ != nullptr)
        inner_->CommitValue();
}

bool TarvoPropertyComponent::IsModified() const
{
    return inner_ != nullptr && inner_->IsModified();
}

void TarvoPropertyComponent::MarkSaved()
{
    if (inner_ != nullptr)
        inner_->MarkSaved();
}

void TarvoPropertyComponent::Revert()
{
    if (inner_ != nullptr)
        inner_->Revert();
}

void TarvoPropertyComponent::SetValueText(const std::wstring& value, const std::wstring& secondValue)
{
    if (inner_ != nullptr)
        inner_->SetValueText(value, secondValue);
}

void TarvoPropertyComponent::AddListener(TarvoPropListener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener); // ignores one already there
}

void TarvoPropertyComponent::RemoveListener(TarvoPropListener* listener)
{
    listeners_.remove(listener);
}

void TarvoPropertyComponent::NotifyChanged()
{
    // A listener may delete this row (and with it the list), or remove other listeners.
    juce::Component::SafePointer<TarvoPropertyComponent> self(this);
    // Looping over a copy lets listeners change the list: with A, B and C, if A removes B, then B
    // is skipped and C is still told. One added meanwhile waits for the next change.
    const std::vector<TarvoPropListener*> snapshot(listeners_.getListeners().begin(),
                                                   listeners_.getListeners().end());
    for (TarvoPropListener* listener : snapshot)
    {
        if (self == nullptr)
            return;
        if (listeners_.contains(listener))
            listener->PropertyChanged(this);
    }
}

void TarvoPropertyComponent::CommitIfModified()
{
    if (!IsModified())
        return;
    CommitValue();
    // Has to stay last, since a listener may have deleted the row by the time this returns.
    NotifyChanged();
}

// Outside a panel the width is a third of the row, at most 200: a row 450 wide gives 150, one 900
// wide gives 200.
int TarvoPropertyComponent::LabelColumnWidth() const
{
    TarvoPropertyComponent* editor = nullptr;
    TarvoPropertyPanel* panel = nullptr;
    if (FindPropertyPanel(const_cast<TarvoPropertyComponent*>(this), editor, panel))
        return static_cast<int>(panel->GetLabelWidth());
    return std::min(getWidth() / 3, 200);
}

// An inline row of 300 by 25 with a label width of 100 gives 199 by 22 at (100, 1). A row of 300
// by 49 with a label 22 high above gives 298 by 25 at (1, 22), the value height passed to
// SetInner.
juce::Rectangle<int> TarvoPropertyComponent::GetEditorBounds() const
{
    const int w = getWidth();
    const int h = getHeight();
    if (property_.IsInline())
    {
        const int labelWidth = LabelColumnWidth();
        return {labelWidth, 1, w - labelWidth - 1, h - 3};
    }
    return {1, labelHeight_, w - 2, h - labelHeight_ - 2};
}

bool TarvoPropertyComponent::FindPropertyPanel(juce::Component* component, TarvoPropertyComponent*& editor,
                                               TarvoPropertyPanel*& panel)
{
    editor = nullptr;
    panel = nullptr;
    for (; component != nullptr; component = component->getParentComponent())
        if ((editor = dynamic_cast<TarvoPropertyComponent*>(component)) != nullptr)
            break;
    if (editor == nullptr)
        return false;
    // The search goes on above the row found; that row stays in editor even when no panel follows
    // and the result is false.
    for (component = editor->getParentComponent(); component != nullptr;
         component = component->getParentComponent())
        if ((panel = dynamic_cast<TarvoPropertyPanel*>(component)) != nullptr)
            return true;
    return false;
}

void TarvoPropertyComponent::enablementChanged()
{
    // The label is painted at half strength while the row is disabled, so it has to be drawn
    // again.
    repaint();
}

void TarvoPropertyComponent::resized()
{
    const juce::Rectangle<int> value = GetEditorBounds();
    // With the value at 100 the strip starts at 95, so that part of it stays clear of the value
    // widget, which lies in front.
    divider_->setBounds(value.getX() - 5, value.getY(), kDividerWidth, value.getHeight());
    if (inner_ != nullptr)
        inner_->setBounds(value);
}

void TarvoPropertyComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<int> value = GetEditorBounds();
    const bool isInline = property_.IsInline();
    g.setColour(findColour(kLabelCellColourId));
    if (isInline)
        g.fillRect(1, 1, value.getX() - 1, h - 2);
    else
        g.fillRect(1, 1, w - 2, labelHeight_ - 2);
    if (isInline)
    {
        g.setColour(findColour(kOutlineColourId));
        g.drawLine(float(value.getX() - 1), 0.0f, float(value.getX() - 1), float(h));
        g.drawLine(0.0f, float(h), float(w), float(h));
    }
    const float alpha = property_.IsEditable() && isEnabled() ? 1.0f : 0.5f;
    g.setColour(getLookAndFeel().findColour(TarvoColourId::DefaultText).withMultipliedAlpha(alpha));
    // The font stops growing at a row height of 20: a row 16 high gets 10.4, one of 25 or more
    // gets 13, so tall rows keep a normal label.
    g.setFont(juce::Font(std::min(h, 20) * 0.65f, juce::Font::plain));
    const juce::String label(property_.GetLabel().c_str());
    if (isInline)
        g.drawFittedText(label, 3, value.getY(), value.getX() - 5, value.getHeight(),
                         juce::Justification::centredLeft, 1, 1.0f);
    else
        g.drawFittedText(label, 2, 2, w - 4, labelHeight_ - 4, juce::Justification::centredLeft, 1, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Factory

namespace
{
using EditorMaker = std::unique_ptr<TarvoPropertyComponent> (*)(const TarvoProperty&, bool);

// Gives the editor constructors one common function signature so the table can hold them; a new
// editor class must take the record and the operator flag.
template <class Editor>
std::unique_ptr<TarvoPropertyComponent> Make(const TarvoProperty& property, bool withOperator)
{
    return std::make_unique<Editor>(property, withOperator);
}

struct EditorRow
{
    int32_t type;
    EditorMaker make;
};

constexpr EditorRow kEditors[] = {
    {TarvoPropertyType::Text, Make<TarvoTextPropertyComponent>},
    {TarvoPropertyType::Utf8Text, Make<TarvoTextPropertyComponent>},
    {TarvoPropertyType::Integer, Make<TarvoNumericPropertyComponent>},
    {TarvoPropertyType::Decimal, Make<TarvoDecimalPropertyComponent>},
    {TarvoPropertyType::Date, Make<TarvoDatePropertyComponent>},
    {TarvoPropertyType::Boolean, Make<TarvoBooleanPropertyComponent>},
    {TarvoPropertyType::Path, Make<TarvoPathPropertyComponent>},
    {TarvoPropertyType::List, Make<TarvoListPropertyComponent>},
    {TarvoPropertyType::Colour, Make<TarvoColourPropertyComponent>},
    {TarvoPropertyType::MultiList, Make<TarvoMultiListPropertyComponent>},
};
} // namespace

// Callers must check for null. The row copies the record, so edits show in its GetProperty() and
// not in the object passed in.
std::unique_ptr<TarvoPropertyComponent> CreatePropertyComponent(const TarvoProperty& property,
                                                                bool withOperator)
{
    for (const EditorRow& row : kEditors)
        if (row.type == property.GetType())
            return row.make(property, withOperator);
    return nullptr;
}
