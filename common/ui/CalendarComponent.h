#pragma once
// A month calendar that sits in a popup menu as its one custom item: a title row with year and
// month and their step buttons, the weekday names, six weeks of day cells, and a bottom row with
// a "today" button and the description of the hovered day. Listeners hear every step and may
// veto month and year changes.

#include "common/ui/CalendarSettings.h"
#include "common/ui/ColouredTextComponent.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <set>

class CalendarComponent;

class CalendarComponentListener
{
public:
    virtual void calendarDayEntered(CalendarComponent&, ColouredTextComponent&, const juce::MouseEvent&) {}
    virtual void calendarDayExited(CalendarComponent&, ColouredTextComponent&, const juce::MouseEvent&) {}
    virtual void calendarDayClicked(CalendarComponent&, ColouredTextComponent&, const juce::MouseEvent&) {}
    virtual void calendarDateSelected(CalendarComponent&) {}
    // False vetoes the change; the time is the first day of the proposed month.
    virtual bool calendarMonthChanging(CalendarComponent&, juce::Time) { return true; }
    virtual void calendarMonthChanged(CalendarComponent&) {}
    virtual bool calendarYearChanging(CalendarComponent&, juce::Time) { return true; }
    virtual void calendarYearChanged(CalendarComponent&) {}

protected:
    ~CalendarComponentListener() = default;
};

class CalendarComponent final : public juce::PopupMenu::CustomComponent,
                                public juce::Button::Listener,
                                public ColouredTextComponentListener,
                                public juce::TextEditor::Listener
{
public:
    static constexpr int kFirstYear = 1600;
    static constexpr int kLastYear = 3000;

    // The settings are not owned and must outlive the calendar.
    CalendarComponent(const juce::String& name, const CalendarSettings& settings);
    ~CalendarComponent() override;

    void AddListener(CalendarComponentListener* listener) { listeners_.insert(listener); }
    juce::Time GetSelectedDate() const { return selectedDate_; }
    juce::Time GetDisplayedMonth() const { return displayedMonth_; }
    // Shows the time's month and selects its day.
    void ShowDate(juce::Time time, bool notify);
    // 12 wraps to 0 and -1 to 11.
    void SetMonth(int month);
    // Above 3000 wraps to 1600, below 1600 to 3000.
    void SetYear(int year);
    void SelectDate(juce::Time day, ColouredTextComponent* cell);
    void Update();

    void SetHeaderBand(bool on);
    void SetHeaderColour(juce::Colour colour);
    void SetBackgroundColour(juce::Colour colour);

    // The year the editor's text stands for: empty 0, beyond int counted as above 3000.
    static int ReadYearText(const juce::String& text);

    // Children, for the date field and for tests.
    ColouredTextComponent& GetDayCell(int index) { return *dayCells_[static_cast<std::size_t>(index)]; }
    ColouredTextComponent& GetYearLabel() { return *yearLabel_; }
    ColouredTextComponent& GetMonthLabel() { return *monthLabel_; }
    ColouredTextComponent& GetDescriptionLabel() { return *descriptionLabel_; }
    juce::TextEditor& GetYearEditor() { return *yearEditor_; }
    juce::Button& GetMonthForwardButton() { return *monthForward_; }
    juce::Button& GetYearBackButton() { return *yearBack_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;

    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    void colouredTextEntered(ColouredTextComponent& cell, const juce::MouseEvent& event) override;
    void colouredTextExited(ColouredTextComponent& cell, const juce::MouseEvent& event) override;
    void colouredTextClicked(ColouredTextComponent& cell, const juce::MouseEvent& event) override;
    void colouredTextWheelMoved(ColouredTextComponent& cell, const juce::MouseEvent& event,
                                const juce::MouseWheelDetails& wheel) override;
    void colouredTextDoubleClicked(ColouredTextComponent& cell, const juce::MouseEvent& event) override;

    void buttonClicked(juce::Button* button) override;

private:
    bool IsDayCell(const ColouredTextComponent& cell) const;
    bool AskMonthChanging(juce::Time firstOfMonth);
    bool AskYearChanging(juce::Time firstOfMonth);
    template <class Call>
    void Tell(Call call);
    void ShowMonthMenu();
    void ChooseMonth(int month);
    int RowHeight() const;

    const CalendarSettings* settings_;
    std::set<CalendarComponentListener*> listeners_;
    std::unique_ptr<ColouredTextComponent> yearLabel_;
    std::unique_ptr<ColouredTextComponent> monthLabel_;
    std::array<std::unique_ptr<ColouredTextComponent>, 7> weekdayHeaders_;
    std::array<std::unique_ptr<ColouredTextComponent>, 42> dayCells_;
    std::unique_ptr<ColouredTextComponent> descriptionLabel_;
    std::unique_ptr<juce::TextEditor> yearEditor_;
    std::array<std::unique_ptr<StaticGradientComponent>, 3> separators_;
    std::unique_ptr<juce::DrawableButton> monthBack_;
    std::unique_ptr<juce::DrawableButton> monthForward_;
    std::unique_ptr<juce::DrawableButton> yearBack_;
    std::unique_ptr<juce::DrawableButton> yearForward_;
    std::unique_ptr<juce::DrawableButton> todayButton_;
    juce::Colour backgroundColour_{0xffffffff};
    int verticalMargin_ = 5;
    int horizontalMargin_ = 15;
    juce::Time displayedMonth_;
    juce::Time selectedDate_;
    ColouredTextComponent* selectedCell_ = nullptr;
    bool headerBand_ = false;
    bool outline_ = false;
    juce::Colour headerColour_{0xffd3d3d3};
    juce::Colour outlineColour_{0xffd3d3d3};

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CalendarComponent)
};
