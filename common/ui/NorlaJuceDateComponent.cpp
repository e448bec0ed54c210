/*
 * Shows a date as text and lets the user change it in a calendar held by a popup menu. A click
 * notes the current date and opens the menu; a picked day goes through SetDate and closes it.
 * Listeners are told from the menu's completion, after comparing the date with the one noted.
 */
#include "common/ui/NorlaJuceDateComponent.h"

#include "common/ui/TarvoColourId.h"

NorlaJuceDateComponent::NorlaJuceDateComponent()
    : juce::Label(juce::String(), juce::String()),
      calendar_(std::make_unique<CalendarComponent>("calendar", CalendarSettings::Default()))
{
    calendar_->AddListener(this);
    calendar_->SetHeaderBand(true);
    calendar_->SetHeaderColour(findColour(TarvoColourId::CalendarHeader));
    calendar_->SetBackgroundColour(findColour(TarvoColourId::CalendarBackground));
    // The last argument keeps a click in the calendar from closing the menu by itself;
    // calendarDateSelected does that.
    popup_.addCustomItem(1, *calendar_, 200, 150, false);
    SetDate(juce::Time::currentTimeMillis());
}

NorlaJuceDateComponent::~NorlaJuceDateComponent()
{
    // The open popup shows the calendar, which goes with this field.
    if (popupOpen_)
        juce::PopupMenu::dismissAllActiveMenus();
    // The menu item refers to the calendar without owning it, so it goes first.
    popup_ = juce::PopupMenu();
    listeners_.clear();
    calendar_.reset();
}

void NorlaJuceDateComponent::SetDate(juce::int64 milliseconds)
{
    date_ = milliseconds;
    setText(milliseconds != 0 ? juce::Time(milliseconds).formatted("%d/%m/%Y") : juce::String(),
            juce::dontSendNotification);
}

void NorlaJuceDateComponent::mouseDown(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    dateAtOpening_ = date_;
    calendar_->ShowDate(juce::Time(date_), false);
    popupOpen_ = true;
    popup_.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), PopupCallback{this});
}

void NorlaJuceDateComponent::calendarDateSelected(CalendarComponent& calendar)
{
    SetDate(calendar.GetSelectedDate().toMilliseconds());
    // The menu holds the calendar in an item of its own; triggering that item closes it.
    if (auto* item = calendar.findParentComponentOfClass<juce::PopupMenu::CustomComponent>())
        item->triggerMenuItem();
}

void NorlaJuceDateComponent::PopupCallback::operator()(int) const
{
    // The menu's result is ignored: a picked day has already been stored, and a dismissed menu
    // leaves the date equal to the one noted.
    if (field != nullptr)
        field->PopupClosed();
}

void NorlaJuceDateComponent::PopupClosed()
{
    // Cleared before the listeners are called, so IsPopupOpen already answers false to them.
    popupOpen_ = false;
    if (date_ == dateAtOpening_)
        return;
    // A listener may delete the field; the checker then ends the round.
    juce::Component::BailOutChecker checker(this);
    listeners_.callChecked(checker, [this](Listener& l) { l.DateChanged(*this); });
}
