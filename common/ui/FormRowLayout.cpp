/*
 * Builds a form from two nested flex columns, whose items are added in pairs so that the rows line
 * up. Adding rows also tracks the widest label, and the first layout turns that width into the
 * fixed width of the label column. Rows therefore belong before the first PerformLayout.
 */
#include "common/ui/FormRowLayout.h"

using Margin = juce::FlexItem::Margin;

FormRowLayout::FormRowLayout()
{
    outer_.flexDirection = juce::FlexBox::Direction::row;
    for (juce::FlexBox* column : {&labels_, &fields_})
    {
        column->flexDirection = juce::FlexBox::Direction::column;
        column->justifyContent = juce::FlexBox::JustifyContent::center;
    }
}

FormRowLayout::~FormRowLayout()
{
    outer_.items.clear();
    labels_.items.clear();
    fields_.items.clear();
}

int FormRowLayout::AddRow(juce::Label& label, juce::Component& field)
{
    return AddRow(label, field, rowHeight_);
}

int FormRowLayout::AddRow(juce::Label& label, juce::Component& field, int rowHeight)
{
    // Measured here and not again, so the label needs its final text, font and border before it is
    // added.
    const int width =
        label.getFont().getStringWidth(label.getText()) + label.getBorderSize().getLeftAndRight();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(rowHeight);
    const auto g = static_cast<float>(gap_);
    // Both items get the same height and vertical margins: a row of 24 with a gap of 5 takes 34 in
    // either column.
    labels_.items.add(
        juce::FlexItem(label).withWidth(w).withHeight(h).withMinWidth(w).withMinHeight(h).withMargin(
            Margin(g, g, g, 0.0f)));
    fields_.items.add(juce::FlexItem(field).withMinHeight(h).withMargin(Margin(g, 0.0f, g, 0.0f)));
    widestLabel_ = std::max(widestLabel_, width);
    return widestLabel_;
}

void FormRowLayout::AddEmptyRow()
{
    AddEmptyRow(rowHeight_);
}

void FormRowLayout::AddEmptyRow(int rowHeight)
{
    const auto h = static_cast<float>(rowHeight);
    const auto g = static_cast<float>(gap_);
    labels_.items.add(juce::FlexItem().withHeight(h).withMargin(Margin(g, g, g, 0.0f)));
    fields_.items.add(juce::FlexItem().withMinHeight(h).withMargin(Margin(g, 0.0f, g, 0.0f)));
}

void FormRowLayout::PerformLayout(juce::Rectangle<int> bounds)
{
    // The outer items point to the two columns and are added once; later calls only place them
    // again in the new bounds.
    if (!completed_)
    {
        // Rows added later join their columns but no longer widen the labels.
        outer_.items.add(juce::FlexItem(labels_).withWidth(static_cast<float>(widestLabel_)));
        outer_.items.add(juce::FlexItem(fields_).withFlex(1.0f));
        completed_ = true;
    }
    outer_.performLayout(bounds.toFloat());
}
