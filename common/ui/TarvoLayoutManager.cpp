/*
 * Measures components and places them, their borders and nested managers inside given rectangles.
 * A layout runs in two passes: CalcMin gathers minimum sizes from the entries upwards, then
 * RecalcSizes, supplied by the derived class, shares out the space. ItemLayout::SetDimension
 * places one entry and, for a nested manager, starts the same two passes one level down. The
 * entry's flags, border and ratio are applied there, so a derived class deals only in outer boxes.
 */
#include "common/ui/TarvoLayoutManager.h"

#include <cmath>

namespace
{
constexpr int kFieldHeight = 24;
constexpr int kComboHeight = 26;
constexpr int kComboExtra = 52;
constexpr int kEmptyComboWidth = 152;
constexpr int kMultiLineEditorWidth = 500;
constexpr int kDefaultWidth = 100;

TarvoLayoutSize SizeOf(const juce::Component& component)
{
    return {component.getWidth(), component.getHeight()};
}

TarvoLayoutSize LabelMinimum(const juce::Label& label)
{
    juce::GlyphArrangement glyphs;
    // The look-and-feel call wants a non-const label, hence the cast.
    glyphs.addJustifiedText(label.getLookAndFeel().getLabelFont(const_cast<juce::Label&>(label)),
                            label.getText(), 0.0f, 0.0f, 100000.0f, juce::Justification::left);
    const auto bounds = glyphs.getBoundingBox(0, -1, true).getSmallestIntegerContainer();
    const auto border = label.getBorderSize();
    TarvoLayoutSize size{bounds.getWidth() + border.getLeftAndRight(),
                         bounds.getHeight() + border.getTopAndBottom()};
    // Without text or border there is nothing to measure, so a small square stands in.
    if (size.width == 0 && size.height == 0)
        return {16, 16};
    // Keeps a label with no text but a border from collapsing: a measured 10 by 2 becomes 10 by
    // 13.
    if (size.height < 10)
        size.height = 13;
    return size;
}

TarvoLayoutSize ComboMinimum(juce::ComboBox& combo)
{
    if (combo.getNumItems() == 0)
        return {kEmptyComboWidth, kComboHeight};
    const juce::Font font = combo.getLookAndFeel().getComboBoxFont(combo);
    // The floor for very short items: the narrowest filled combo box is 20 + 52 = 72 wide.
    int widest = 20;
    for (int i = 0; i < combo.getNumItems(); ++i)
        widest =
            std::max(widest, static_cast<int>(std::ceil(font.getStringWidthFloat(combo.getItemText(i)))));
    return {widest + kComboExtra, kComboHeight};
}
} // namespace

// ComponentLayout

TarvoLayoutManager::ComponentLayout::ComponentLayout(juce::Component* component)
    : minimum(SizeOf(*component)), component_(component)
{
}

// Tests the known types in turn; any other component gets 100 by 24. Although const, it may resize
// a toggle button, because JUCE reports that fitted width only by setting it on the button.
TarvoLayoutSize TarvoLayoutManager::ComponentLayout::GetMinSize() const
{
    juce::Component* c = component_;
    if (auto* label = dynamic_cast<juce::Label*>(c))
        return LabelMinimum(*label);
    if (auto* combo = dynamic_cast<juce::ComboBox*>(c))
        return ComboMinimum(*combo);
    if (auto* button = dynamic_cast<juce::TextButton*>(c))
        return {button->getLookAndFeel().getTextButtonWidthToFitText(*button, kFieldHeight), kFieldHeight};
    if (auto* toggle = dynamic_cast<juce::ToggleButton*>(c))
    {
        // The fitted width depends on the button's height, so a button without one gets 24 before
        // it is measured.
        if (toggle->getHeight() == 0)
            toggle->setSize(toggle->getWidth(), kFieldHeight);
        toggle->getLookAndFeel().changeToggleButtonWidthToFitText(*toggle);
        return {toggle->getWidth(), kFieldHeight};
    }
    if (auto* editor = dynamic_cast<juce::TextEditor*>(c))
        return {editor->isMultiLine() ? kMultiLineEditorWidth : kDefaultWidth, kFieldHeight};
    return {kDefaultWidth, kFieldHeight};
}

void TarvoLayoutManager::ComponentLayout::SetBounds(int x, int y, int width, int height)
{
    component_->setBounds(x, y, width, height);
    // A slider with step buttons has a text box of fixed size, so it must be refitted at each
    // layout. Two squares of the slider's height are left for the buttons: at 100 by 24 the text
    // box is 52 wide. Its position and read-only state are passed back unchanged.
    if (auto* slider = dynamic_cast<juce::Slider*>(component_);
        slider != nullptr && slider->getSliderStyle() == juce::Slider::IncDecButtons)
        slider->setTextBoxStyle(slider->getTextBoxPosition(), !slider->isTextBoxEditable(),
                                width - 2 * height, height);
}

// ItemLayout

TarvoLayoutManager::ItemLayout::ItemLayout(int proportion, int flags, int border)
    : flags_(flags), proportion_(proportion), border_(border)
{
}

TarvoLayoutManager::ItemLayout::~ItemLayout() = default;

// Run before new content is set, so an entry has at most one kind of content. A component is only
// let go of, while a nested manager is deleted with its entries.
void TarvoLayoutManager::ItemLayout::Clear()
{
    nested_.reset();
    component_.reset();
    spacer_.reset();
    kind_ = kNone;
}

void TarvoLayoutManager::ItemLayout::SetComponent(juce::Component* component)
{
    Clear();
    kind_ = kComponent;
    // Must come before the natural size is applied below: the layout records the component's size
    // as its minimum, and an unsized component has to be recorded as 0 by 0 so that CalcMin treats
    // its minimum as open.
    component_ = std::make_unique<ComponentLayout>(component);
    if (component->getWidth() == 0 && component->getHeight() == 0)
    {
        const TarvoLayoutSize natural = component_->GetMinSize();
        component->setSize(natural.width, natural.height);
    }
    minSize_ = SizeOf(*component);
    // Pins the minimum to the size the component has now; without the flag a dimension recorded as
    // 0 stays open.
    if ((flags_ & kFixedMinimum) != 0)
        component_->minimum = minSize_;
    // The width-to-height ratio used for kShaped is taken once, at this point. A zero dimension
    // gives 1, which avoids a division by zero.
    ratio_ = minSize_.width != 0 && minSize_.height != 0
                 ? static_cast<float>(minSize_.width) / static_cast<float>(minSize_.height)
                 : 1.0f;
}

void TarvoLayoutManager::ItemLayout::SetNested(std::unique_ptr<TarvoLayoutManager> nested)
{
    Clear();
    kind_ = kNested;
    nested_ = std::move(nested);
}

void TarvoLayoutManager::ItemLayout::SetSpacer(TarvoLayoutSize size)
{
    Clear();
    kind_ = kSpacer;
    spacer_ = std::make_unique<Spacer>();
    spacer_->size = size;
    minSize_ = size;
}

// Refreshes the stored minimum from the content and answers it with borders. A spacer has no
// branch: it keeps the minimum from SetSpacer, even though a layout changes its current size.
TarvoLayoutSize TarvoLayoutManager::ItemLayout::CalcMin()
{
    if (kind_ == kComponent)
    {
        juce::Component& component = *component_->GetComponent();
        TarvoLayoutSize minimum = component_->minimum;
        const TarvoLayoutSize current = SizeOf(component);
        const TarvoLayoutSize fallback =
            current.width == 0 && current.height == 0 ? component_->GetMinSize() : current;
        // Zero means the dimension is open and follows the component's size. A recorded 0 by 24
        // with the component now at 80 by 30 gives 80 by 24.
        if (minimum.width == 0)
            minimum.width = fallback.width;
        if (minimum.height == 0)
            minimum.height = fallback.height;
        minSize_ = minimum;
    }
    else if (kind_ == kNested)
    {
        minSize_ = nested_->CalcMin();
        // A nested manager's ratio is unknown until its first minimum has been worked out; after
        // that it is kept, so later changes to the contents do not alter the shape.
        if ((flags_ & kShaped) != 0 && ratio_ == 0.0f)
            ratio_ = minSize_.width != 0 && minSize_.height != 0
                         ? static_cast<float>(minSize_.width) / static_cast<float>(minSize_.height)
                         : 1.0f;
    }
    return MinSizeWithBorders();
}

TarvoLayoutSize TarvoLayoutManager::ItemLayout::MinSizeWithBorders() const
{
    TarvoLayoutSize size = minSize_;
    // An empty dimension gets no border, so an entry without content takes no room along it.
    if (size.width != 0)
        size.width +=
            ((flags_ & kBorderLeft) != 0 ? border_ : 0) + ((flags_ & kBorderRight) != 0 ? border_ : 0);
    if (size.height != 0)
        size.height +=
            ((flags_ & kBorderTop) != 0 ? border_ : 0) + ((flags_ & kBorderBottom) != 0 ? border_ : 0);
    return size;
}

// Places the entry in its outer box: first the box is shrunk to the kept ratio, then the borders
// are cut off, and the rest goes to the content.
void TarvoLayoutManager::ItemLayout::SetDimension(juce::Point<int> position, TarvoLayoutSize size)
{
    int x = position.x, y = position.y, w = size.width, h = size.height;
    if ((flags_ & kShaped) != 0 && ratio_ != 0.0f)
    {
        // The width that the full height would call for. If it is too wide the height shrinks,
        // otherwise the width does, so the result always fits in the box. With ratio 2, a box of
        // 100 by 80 calls for 160 and becomes 100 by 50, moved down 15 when centred or 30 when
        // aligned to the bottom.
        const int rw = static_cast<int>(static_cast<float>(h) * ratio_);
        if (rw > w)
        {
            const int rh = static_cast<int>(static_cast<float>(w) / ratio_);
            if ((flags_ & kCentreVertically) != 0)
                y += (h - rh) / 2;
            else if ((flags_ & kAlignBottom) != 0)
                y += h - rh;
            h = rh;
        }
        else if (rw < w)
        {
            if ((flags_ & kCentreHorizontally) != 0)
                x += (w - rw) / 2;
            else if ((flags_ & kAlignRight) != 0)
                x += w - rw;
            w = rw;
        }
    }
    // The position kept is that of the outer box, before the borders; rectangle_ holds the inner
    // one.
    position_ = {x, y};
    if ((flags_ & kBorderLeft) != 0)
    {
        x += border_;
        w -= border_;
    }
    if ((flags_ & kBorderRight) != 0)
        w -= border_;
    if ((flags_ & kBorderTop) != 0)
    {
        y += border_;
        h -= border_;
    }
    if ((flags_ & kBorderBottom) != 0)
        h -= border_;
    // Borders can be wider than the box: a width of 5 with 10 on both sides would give -15.
    w = std::max(w, 0);
    h = std::max(h, 0);
    rectangle_ = {x, y, w, h};
    switch (kind_)
    {
    case kSpacer:
        spacer_->size = {w, h};
        break;
    case kNested:
        // Set directly rather than through the nested manager's SetDimension, but in the same
        // order: the rectangle first, then the minimums, then the sizes.
        nested_->position_ = {x, y};
        nested_->size_ = {w, h};
        nested_->CalcMin();
        nested_->RecalcSizes();
        break;
    case kComponent:
        component_->SetBounds(x, y, w, h);
        break;
    default:
        break;
    }
}

// Unlike MinSizeWithBorders, this adds the flagged borders even to a dimension of 0.
TarvoLayoutSize TarvoLayoutManager::ItemLayout::GetSize() const
{
    TarvoLayoutSize size;
    if (kind_ == kComponent)
        size = SizeOf(*component_->GetComponent());
    else if (kind_ == kNested)
        size = nested_->GetSize();
    else if (kind_ == kSpacer)
        size = spacer_->size;
    size.width += ((flags_ & kBorderLeft) != 0 ? border_ : 0) + ((flags_ & kBorderRight) != 0 ? border_ : 0);
    size.height += ((flags_ & kBorderTop) != 0 ? border_ : 0) + ((flags_ & kBorderBottom) != 0 ? border_ : 0);
    return size;
}

bool TarvoLayoutManager::ItemLayout::IsShown() const
{
    switch (kind_)
    {
    case kComponent:
        return component_->GetComponent()->isVisible();
    case kNested:
        return nested_->IsShown();
    case kSpacer:
        return spacer_->shown;
    default:
        return false;
    }
}

void TarvoLayoutManager::ItemLayout::Show(bool show)
{
    switch (kind_)
    {
    case kComponent:
        component_->GetComponent()->setVisible(show);
        break;
    case kNested:
        nested_->ShowItems(show);
        break;
    case kSpacer:
        spacer_->shown = show;
        break;
    default:
        break;
    }
}

// TarvoLayoutManager

TarvoLayoutManager::~TarvoLayoutManager()
{
    // Emptied by hand because a vector does not promise the order in which it destroys its
    // elements.
    while (!items_.empty())
        items_.pop_back();
}

TarvoLayoutManager* TarvoLayoutManager::Insert(int index, std::unique_ptr<ItemLayout> item)
{
    // Kept because the pointer is moved into the list below; the entry itself stays at the same
    // address.
    ItemLayout* entry = item.get();
    // As unsigned, -1 becomes the largest value, so a single comparison sends both negative and
    // too large indexes to the end.
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) < items_.size())
        items_.insert(items_.begin() + index, std::move(item));
    else
        items_.push_back(std::move(item));
    switch (entry->GetKind())
    {
    case ItemLayout::kComponent:
    case ItemLayout::kSpacer:
        return this;
    case ItemLayout::kNested:
        return entry->GetNested();
    default:
        return nullptr;
    }
}

void TarvoLayoutManager::ShowItems(bool show)
{
    for (const auto& item : items_)
        item->Show(show);
}

// One visible entry is enough; an empty manager counts as hidden.
bool TarvoLayoutManager::IsShown() const
{
    return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return item->IsShown(); });
}

void TarvoLayoutManager::AddComponent(juce::Component* component, int proportion, int flags, int border)
{
    auto item = std::make_unique<ItemLayout>(proportion, flags, border);
    item->SetComponent(component);
    Insert(-1, std::move(item));
}

TarvoLayoutManager* TarvoLayoutManager::AddLayout(TarvoLayoutManager* nested, int proportion, int flags,
                                                  int border)
{
    auto item = std::make_unique<ItemLayout>(proportion, flags, border);
    item->SetNested(std::unique_ptr<TarvoLayoutManager>(nested));
    return Insert(-1, std::move(item));
}

void TarvoLayoutManager::SetDimension(int x, int y, int width, int height)
{
    position_ = {x, y};
    size_ = {width, height};
    // The minimums are taken anew at each layout, so changed texts or sizes are seen before the
    // space is shared out.
    CalcMin();
    RecalcSizes();
}
