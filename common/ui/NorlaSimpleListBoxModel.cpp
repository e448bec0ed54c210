/*
 * Stores list rows in memory, paints them and passes JUCE's selection and click callbacks on to
 * registered listeners. A row number is the position in items_, and a number out of range gives a
 * null item, an unchecked state or an empty text. Colours and focus come from the list box, which
 * is found by searching below the owner for the list that uses this model. SetOwnerDialog
 * therefore has to be called before the first paint, or rows get no background.
 */
#include "common/ui/NorlaSimpleListBoxModel.h"

#include "common/ui/TarvoColourId.h"

namespace
{
// Depth-first search that tests the component itself, then its children from last to first.
// Comparing the model pointer picks the right list when a dialog holds several.
juce::ListBox* FindListBoxOf(juce::Component& component, const juce::ListBoxModel* model)
{
    if (auto* list = dynamic_cast<juce::ListBox*>(&component); list != nullptr && list->getModel() == model)
        return list;
    for (int i = component.getNumChildComponents(); --i >= 0;)
        if (juce::ListBox* found = FindListBoxOf(*component.getChildComponent(i), model))
            return found;
    return nullptr;
}
} // namespace

NorlaSimpleListBoxModel::NorlaSimpleListBoxModel(bool checkMode, bool highlightSelection)
    : checkMode_(checkMode), highlightSelection_(highlightSelection)
{
}

NorlaSimpleListBoxModel::~NorlaSimpleListBoxModel() = default;

void NorlaSimpleListBoxModel::AddItem(const juce::String& text, int key, int secondKey, bool checked)
{
    if (key == 0 || text.isEmpty())
        return;
    // Each item has its own allocation, so a pointer from GetItem stays valid when the vector
    // grows.
    items_.push_back(std::make_unique<Item>(Item{text.toWideCharPointer(), key, secondKey, checked}));
}

const NorlaSimpleListBoxModel::Item* NorlaSimpleListBoxModel::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

juce::ListBox* NorlaSimpleListBoxModel::GetListBox()
{
    // The SafePointer turns null when the list box is deleted, and the next call then searches
    // again. The owner is a plain pointer and must still exist whenever that happens.
    if (listBox_ == nullptr && owner_ != nullptr)
        listBox_ = FindListBoxOf(*owner_, this);
    return listBox_.getComponent();
}

bool NorlaSimpleListBoxModel::ListHasFocus(bool includeChildren)
{
    juce::ListBox* list = GetListBox();
    return list != nullptr && list->hasKeyboardFocus(includeChildren);
}

bool NorlaSimpleListBoxModel::IsChecked(int index, int* key) const
{
    const Item* item = GetItem(index);
    if (item == nullptr)
        return false;
    // Written only for a valid index; otherwise the caller's variable keeps its old value.
    if (key != nullptr)
        *key = item->key;
    return item->checked;
}

void NorlaSimpleListBoxModel::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < static_cast<int>(items_.size()))
        items_[static_cast<std::size_t>(index)]->checked = checked;
}

// The pair of keys identifies a row here, so items may share one key as long as the other differs.
void NorlaSimpleListBoxModel::SetCheckedByKey(bool checked, int key, int secondKey)
{
    for (auto& item : items_)
        if (item->key == key && item->secondKey == secondKey)
        {
            item->checked = checked;
            return;
        }
}

juce::String NorlaSimpleListBoxModel::GetItemText(int index) const
{
    const Item* item = GetItem(index);
    return item != nullptr ? juce::String(item->text.c_str()) : juce::String();
}

bool NorlaSimpleListBoxModel::PaintRowBackground(int row, juce::Graphics& g, bool selected, bool highlight)
{
    juce::ListBox* list = GetListBox();
    if (list == nullptr)
        return false;
    juce::Colour fill;
    // A selected row in a model built without highlighting falls through to the stripes: row 0
    // gets the even fill, row 1 the odd one.
    if (selected && highlight)
    {
        // The selection fades while the keyboard is elsewhere.
        fill = list->findColour(TarvoColourId::SelectedRowFill);
        if (!list->hasKeyboardFocus(true))
            fill = fill.withMultipliedAlpha(0.6f);
    }
    else
        fill = list->findColour(row % 2 != 0 ? TarvoColourId::OddRowFill : TarvoColourId::EvenRowFill);
    g.fillAll(fill);
    // The text colour stays set in the graphics context, and paintListBoxItem draws its tick and
    // text with it. Code added in between must restore it.
    g.setColour(list->findColour(TarvoColourId::DefaultText));
    return true;
}

void NorlaSimpleListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                               bool selected)
{
    const Item* item = GetItem(row);
    if (item == nullptr)
        return;
    // Check mode reserves a fixed column for the tick; otherwise the text moves in by a quarter of
    // the row height, so 6 pixels in a row of 24.
    const int indent = checkMode_ ? 20 : height / 4;
    juce::ListBox* list = GetListBox();
    PaintRowBackground(row, g, selected, highlightSelection_);
    const float fontHeight = 0.7f * static_cast<float>(height);
    g.setFont(fontHeight);
    if (checkMode_ && item->checked)
    {
        // Without a list box there is still a tick, taken from the default look-and-feel.
        juce::LookAndFeel& lookAndFeel =
            list != nullptr ? list->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
        const juce::Path tick = lookAndFeel.getTickShape(1.0f);
        // For a row 20 high the font height is 14, so the tick's area starts at y 10 - 7 = 3 and
        // spans x 2 to 18, two pixels short of the text at 20.
        const juce::Rectangle<float> area(2.0f, static_cast<float>(height / 2) - fontHeight / 2.0f,
                                          static_cast<float>(indent - 4), fontHeight);
        // The true argument keeps the tick's proportions inside that area.
        g.fillPath(tick, tick.getTransformToScaleToFit(area, true));
    }
    g.drawText(juce::String(item->text.c_str()), indent, 0, width - indent, height,
               juce::Justification::centredLeft, true);
}

void NorlaSimpleListBoxModel::selectedRowsChanged(int lastRowSelected)
{
    // Each notification carries the model, so one listener can serve several lists and tell them
    // apart.
    listeners_.call([&](Listener& l) { l.SelectedRowsChanged(lastRowSelected, *this); });
}

void NorlaSimpleListBoxModel::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    listeners_.call([&](Listener& l) { l.ItemClicked(row, event, *this); });
}

void NorlaSimpleListBoxModel::listBoxItemDoubleClicked(int row, const juce::MouseEvent& event)
{
    listeners_.call([&](Listener& l) { l.ItemDoubleClicked(row, event, *this); });
}

// SetChecked and SetCheckedByKey change the flag silently; code that wants listeners to hear of a
// change calls this as well.
void NorlaSimpleListBoxModel::TellCheckChanged(int row, bool checked)
{
    listeners_.call([&](Listener& l) { l.ItemCheckChanged(row, checked, *this); });
}
