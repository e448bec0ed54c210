#pragma once
// The input rows of a dialog as a two-column form: labels in a column as wide as the widest
// label, fields beside them taking the rest of the width. The dialog owns the labels and
// fields, adds its rows in its constructor and lays the form out in its resized.

#include <juce_gui_basics/juce_gui_basics.h>

class FormRowLayout
{
public:
    FormRowLayout();
    ~FormRowLayout();
    FormRowLayout(const FormRowLayout&) = delete;
    FormRowLayout& operator=(const FormRowLayout&) = delete;

    // Returns the widest label width after the row.
    int AddRow(juce::Label& label, juce::Component& field);
    int AddRow(juce::Label& label, juce::Component& field, int rowHeight);
    // A row with nothing in it, keeping both columns in step.
    void AddEmptyRow();
    void AddEmptyRow(int rowHeight);
    // The first call fixes the label column at the widest label so far.
    void PerformLayout(juce::Rectangle<int> bounds);

private:
    juce::FlexBox outer_;
    juce::FlexBox labels_;
    juce::FlexBox fields_;
    int widestLabel_ = 0;
    int rowHeight_ = 24;
    int gap_ = 5;
    bool completed_ = false;
};
