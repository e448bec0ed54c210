// Form rows: a label column as wide as the widest label, fields taking the rest, rows at
// least their height plus the gaps.
#include "common/ui/FormRowLayout.h"

#include <gtest/gtest.h>

namespace
{
int TextWidth(const juce::Label& label)
{
    return label.getFont().getStringWidth(label.getText()) + label.getBorderSize().getLeftAndRight();
}
} // namespace

TEST(FormRowLayout, LabelsTakeTheWidestLabelAndFieldsTheRest)
{
    juce::Label shortLabel("a", "Name"), longLabel("b", "Description of the page");
    juce::TextEditor first, second;
    FormRowLayout form;
    EXPECT_EQ(form.AddRow(shortLabel, first), TextWidth(shortLabel));
    const int widest = form.AddRow(longLabel, second);
    EXPECT_EQ(widest, TextWidth(longLabel));
    form.PerformLayout({0, 0, 400, 200});

    EXPECT_EQ(longLabel.getX(), 0);
    EXPECT_EQ(longLabel.getWidth(), widest);
    EXPECT_EQ(first.getX(), widest);
    EXPECT_EQ(first.getRight(), 400);
    // Each row at least 24 + 5 + 5; both rows centred in the 200 px.
    EXPECT_GE(first.getHeight(), 24);
    EXPECT_GE(second.getY() - first.getY(), 34);
    EXPECT_EQ(shortLabel.getY(), first.getY());
    EXPECT_EQ(longLabel.getY(), second.getY());
    EXPECT_GT(first.getY(), 5); // centred, not at the top
}

TEST(FormRowLayout, LaterRowsDoNotWidenTheLabelsAndEmptyRowsKeepTheColumnsInStep)
{
    juce::Label a("a", "A"), wide("w", "A very much wider label text"), empty("e", "");
    juce::TextEditor fa, fw, fe;
    FormRowLayout form;
    form.AddRow(a, fa);
    form.AddEmptyRow();
    form.PerformLayout({0, 0, 300, 300});
    const int fieldX = fa.getX();
    form.AddRow(wide, fw, 30);
    EXPECT_EQ(form.AddRow(empty, fe), TextWidth(wide));
    EXPECT_EQ(TextWidth(empty), empty.getBorderSize().getLeftAndRight());
    form.PerformLayout({0, 0, 300, 300});
    EXPECT_EQ(fw.getX(), fieldX); // the label column stays as first laid out
    EXPECT_EQ(wide.getY(), fw.getY());
    EXPECT_GE(fw.getY() - fa.getY(), 34 + 34); // the empty row between them
    EXPECT_GE(fw.getHeight(), 30);

    FormRowLayout none;
    none.PerformLayout({0, 0, 100, 100});
}
