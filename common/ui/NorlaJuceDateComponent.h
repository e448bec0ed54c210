#pragma once
// The program's date input: a read-only label showing day/month/year that, when clicked,
// opens a month calendar in a popup under itself. Picking a day sets the date and closes the
// popup; listeners hear of it when the popup closes with another date than it opened with.

#include "common/ui/CalendarComponent.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NorlaJuceDateComponent final : public juce::Label, public CalendarComponentListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void DateChanged(NorlaJuceDateComponent& field) = 0;
    };

    // The completion of the popup; does nothing once the field is gone.
    struct PopupCallback
    {
        juce::Component::SafePointer<NorlaJuceDateComponent> field;
        void operator()(int menuResult) const;
    };

    NorlaJuceDateComponent();
    ~NorlaJuceDateComponent() override;

    // Milliseconds since 1970; 0 means no date and shows an empty text. Tells nobody.
    void SetDate(juce::int64 milliseconds);
    juce::int64 GetDate() const { return date_; }
    void AddListener(Listener* listener) { listeners_.add(listener); }

    CalendarComponent& GetCalendar() { return *calendar_; }
    bool IsPopupOpen() const { return popupOpen_; }

    void mouseDown(const juce::MouseEvent& event) override;
    void calendarDateSelected(CalendarComponent& calendar) override;

private:
    void PopupClosed();

    std::unique_ptr<CalendarComponent> calendar_;
    juce::int64 date_ = 0;
    juce::ListenerList<Listener> listeners_;
    juce::int64 dateAtOpening_ = 0;
    juce::PopupMenu popup_;
    bool popupOpen_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaJuceDateComponent)
};
