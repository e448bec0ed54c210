/*
 * Fills a combo box with the comparison operators that suit a kind of value and lets the chosen
 * one steer the value fields beside it. A new selection reaches comboBoxChanged, which enables,
 * shows or hides the fields and then calls resized to share out the parent's width. The
 * constructor sends such a change itself, so the fields match the initial "Unused".
 */
#include "ui/properties/TarvoOperatorFilterComponent.h"

#include "common/MessageCatalog.h"

namespace
{
struct OperatorRow
{
    int32_t id;
    const wchar_t* text;
    int32_t kinds; // the value kinds the operator is offered for
};

// In the order the box offers them.
constexpr OperatorRow kOperators[] = {
    {TarvoFilterOperator::Unused, L"Unused", 0x7F},
    {TarvoFilterOperator::Equal, L"Equal", 0x7F},
    {TarvoFilterOperator::Distinct, L"Distinct", 0x3F},
    {TarvoFilterOperator::Contain, L"Contain", 0x01},
    {TarvoFilterOperator::StartsWith, L"Starts With", 0x01},
    {TarvoFilterOperator::EndsWith, L"Ends With", 0x01},
    {TarvoFilterOperator::Between, L"Between", 0x0E},
    {TarvoFilterOperator::LessOrEqual, L"<=", 0x0E},
    {TarvoFilterOperator::Less, L"<", 0x0E},
    {TarvoFilterOperator::Greater, L">", 0x0E},
    {TarvoFilterOperator::GreaterOrEqual, L">=", 0x0E},
};

// Each bit in valueKinds has to be among the row's kinds. A number (0x04) gets "Between" (0x0E)
// but not "Contain" (0x01); a bit above the lower 16 rules out every row.
bool Offers(const OperatorRow& row, int32_t valueKinds)
{
    return (valueKinds & ~row.kinds & 0xFFFF) == 0 && (valueKinds & ~0xFFFF) == 0;
}
} // namespace

TarvoOperatorFilterComponent::TarvoOperatorFilterComponent(int32_t valueKinds,
                                                           juce::Component* valueComponent,
                                                           juce::Component* secondValueComponent)
    : juce::ComboBox(juce::String()), valueComponent_(valueComponent),
      secondValueComponent_(secondValueComponent)
{
    for (const OperatorRow& row : kOperators)
        if (Offers(row, valueKinds))
            addItem(juce::String(TranslateText(row.text).c_str()), row.id);
    // Listening starts before the first selection; otherwise the synchronous change would not
    // disable the fields.
    addListener(this);
    setSelectedId(TarvoFilterOperator::Unused, juce::sendNotificationSync);
}

TarvoOperatorFilterComponent::~TarvoOperatorFilterComponent()
{
    removeListener(this);
}

void TarvoOperatorFilterComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != this)
        return;
    const int id = getSelectedId();
    const bool active = id != TarvoFilterOperator::Unused;
    if (secondValueComponent_ != nullptr)
    {
        // Set before resized(), which reads the visibility to choose between two and three parts.
        secondValueComponent_->setVisible(id == TarvoFilterOperator::Between);
        secondValueComponent_->setEnabled(active);
    }
    if (valueComponent_ != nullptr)
        valueComponent_->setEnabled(active);
    resized();
}

void TarvoOperatorFilterComponent::resized()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int width = parent->getWidth();
    const int height = parent->getHeight();
    const bool threeParts = secondValueComponent_ != nullptr && secondValueComponent_->isVisible();
    const int parts = threeParts ? 3 : 2;
    // With three parts in a width of 300 the box gets 90 and each field 210 / 2 - 4 = 101, the
    // second starting at 195. Two parts in a width of 150 fall below 180 and split into 75 and 75.
    const int boxWidth = width < parts * kBoxWidth ? width / parts : kBoxWidth;
    int fieldWidth = width - boxWidth;
    if (threeParts)
        fieldWidth = fieldWidth / 2 - 4;
    // A changed size calls this method again from inside setBounds; the inner call sets the same
    // bounds, so the recursion ends there.
    setBounds(0, 0, boxWidth, height);
    if (valueComponent_ != nullptr)
        valueComponent_->setBounds(boxWidth, 0, fieldWidth, height);
    if (threeParts)
        secondValueComponent_->setBounds(boxWidth + fieldWidth + 4, 0, fieldWidth, height);
    juce::ComboBox::resized();
}
