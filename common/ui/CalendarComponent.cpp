/*
 * Builds the month grid from labels, buttons and a hidden year editor, and turns clicks, wheel
 * moves and typed years into changes of two dates: the first of the month on show and the selected
 * day. A month or year change first asks the listeners, then stores the new date, tells the
 * listeners and finally rewrites the cells in Update. Dates on the grid are at noon local time, so
 * two values for the same day compare equal. The constructor creates the children and fills in
 * their texts, while their positions come later from resized.
 */
#include "common/ui/CalendarComponent.h"

#include "common/ui/TarvoColourId.h"

#include <climits>

namespace
{
enum class Sign
{
    Minus,
    Plus,
    Ring,
};

// The colours of a step button's image: the halo, and the disc at full strength.
struct ButtonColours
{
    juce::Colour halo;
    juce::Colour disc;
};

// A disc with the sign cut out, over a paler halo, in a 100 x 100 unit box (the halo
// reaches 10 units beyond it).
std::unique_ptr<juce::Drawable> ButtonImage(Sign sign, const ButtonColours& colours, float alpha)
{
    // The disc spans 10 to 110 in a 120 x 120 image, centred on 60, so 10 units of halo show on
    // each side.
    juce::Path disc;
    disc.addEllipse(10.0f, 10.0f, 100.0f, 100.0f);
    switch (sign)
    {
    case Sign::Ring:
        disc.addEllipse(35.0f, 35.0f, 50.0f, 50.0f);
        break;
    // The upright is two pieces, 32 to 53 and 67 to 88, with a gap where the crossbar lies. A full
    // upright would overlap the crossbar, and even-odd filling would paint the middle of the plus
    // in again.
    case Sign::Plus:
        disc.addRectangle(53.0f, 32.0f, 14.0f, 21.0f);
        disc.addRectangle(53.0f, 67.0f, 14.0f, 21.0f);
        [[fallthrough]];
    case Sign::Minus:
        disc.addRectangle(32.0f, 53.0f, 56.0f, 14.0f);
        break;
    }
    // Even-odd filling turns the shapes inside the disc into holes, through which the halo shows.
    disc.setUsingNonZeroWinding(false);
    juce::Image image(juce::Image::ARGB, 120, 120, true);
    {
        // The inner block ends the drawing context before the image is handed to the drawable.
        juce::Graphics g(image);
        g.setColour(colours.halo);
        g.fillEllipse(0.0f, 0.0f, 120.0f, 120.0f);
        g.setColour(colours.disc.withAlpha(alpha));
        g.fillPath(disc);
    }
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

std::unique_ptr<juce::DrawableButton> StepButton(Sign sign, const ButtonColours& colours)
{
    auto button = std::make_unique<juce::DrawableButton>("tabs", juce::DrawableButton::ImageFitted);
    // setImages copies the drawables, so both may be destroyed on return.
    const auto normal = ButtonImage(sign, colours, 0.35f);
    const auto over = ButtonImage(sign, colours, 0.8f);
    button->setImages(normal.get(), over.get());
    return button;
}

juce::Time FirstOfMonth(int year, int month)
{
    return CalendarDay(year, month, 1);
}

juce::Time NextDay(juce::Time day)
{
    // When the clocks change, 24 hours after noon is 11:00 or 13:00, still on the next date;
    // CalendarDay then puts it back to 12:00, so the shift can't build up from cell to cell.
    return CalendarDay(day + juce::RelativeTime::days(1));
}
} // namespace

// Passing false to the base class keeps the menu from taking a click in here as the choice of its
// item, which would close it.
CalendarComponent::CalendarComponent(const juce::String& name, const CalendarSettings& settings)
    : juce::PopupMenu::CustomComponent(false), settings_(&settings)
{
    setName(name);
    const juce::Time today = CalendarDay(juce::Time::getCurrentTime());
    displayedMonth_ = FirstOfMonth(today.getYear(), today.getMonth());
    selectedDate_ = today;

    // Labels, headers and day cells all report to the same callbacks, which therefore have to
    // check which one called.
    auto label = [this](const char* labelName)
    {
        auto cell = std::make_unique<ColouredTextComponent>(labelName);
        cell->frameColour = findColour(TarvoColourId::CalendarCellFrame);
        cell->AddListener(this);
        addAndMakeVisible(*cell);
        return cell;
    };
    const ButtonColours colours{findColour(TarvoColourId::CalendarButtonHalo),
                                findColour(TarvoColourId::CalendarButtonDisc)};
    auto button = [this, &colours](Sign sign)
    {
        auto b = StepButton(sign, colours);
        b->addListener(this);
        addAndMakeVisible(*b);
        return b;
    };
    yearBack_ = button(Sign::Minus);
    yearLabel_ = label("Year");
    yearForward_ = button(Sign::Plus);
    // Added after the year label and its buttons, so it lies in front of them once shown; resized
    // gives it the area of all three.
    yearEditor_ = std::make_unique<juce::TextEditor>();
    // Length 0 means no limit, so ReadYearText must cope with numbers too long for an int.
    yearEditor_->setInputRestrictions(0, "0123456789");
    yearEditor_->setSelectAllWhenFocused(true);
    // Return and escape still reach the parent after the editor's own callbacks have run.
    yearEditor_->setEscapeAndReturnKeysConsumed(false);
    yearEditor_->addListener(this);
    addChildComponent(*yearEditor_);
    monthBack_ = button(Sign::Minus);
    monthLabel_ = label("Month");
    monthForward_ = button(Sign::Plus);
    todayButton_ = button(Sign::Ring);
    descriptionLabel_ = label("Description");
    descriptionLabel_->textColour = findColour(TarvoColourId::CalendarDescription);
    for (auto& header : weekdayHeaders_)
        header = label("DayOfWeek");
    for (auto& cell : dayCells_)
        cell = label("DayOfMonth");
    for (auto& separator : separators_)
    {
        separator = std::make_unique<StaticGradientComponent>();
        separator->SetColour(findColour(TarvoColourId::CalendarSeparator));
        addAndMakeVisible(*separator);
        separator->Activate();
    }
    // Update writes to the labels, headers and day cells, so it has to come after they have been
    // created.
    Update();
}

CalendarComponent::~CalendarComponent() = default;

// Calls each listener in turn. The set is copied because a listener may add another one during its
// call, and the loop ends as soon as a call has deleted the calendar, since the next call would
// use it.
template <class Call>
void CalendarComponent::Tell(Call call)
{
    const std::set<CalendarComponentListener*> listeners = listeners_;
    juce::Component::BailOutChecker checker(this);
    for (CalendarComponentListener* listener : listeners)
    {
        call(*listener);
        if (checker.shouldBailOut())
            return;
    }
}

// The first refusal decides and the remaining listeners aren't asked. The set is ordered by
// address, so the order of asking doesn't follow the order of adding. Without listeners the change
// is allowed.
bool CalendarComponent::AskMonthChanging(juce::Time firstOfMonth)
{
    for (CalendarComponentListener* listener : std::set<CalendarComponentListener*>(listeners_))
        if (!listener->calendarMonthChanging(*this, firstOfMonth))
            return false;
    return true;
}

bool CalendarComponent::AskYearChanging(juce::Time firstOfMonth)
{
    for (CalendarComponentListener* listener : std::set<CalendarComponentListener*>(listeners_))
        if (!listener->calendarYearChanging(*this, firstOfMonth))
            return false;
    return true;
}

// Wraps within the displayed year: a step forward from December 2023 arrives as 12, becomes 0 and
// shows January 2023, not 2024. Values further out aren't taken modulo 12; 15 also becomes 0.
void CalendarComponent::SetMonth(int month)
{
    if (month >= 12)
        month = 0;
    else if (month < 0)
        month = 11;
    const juce::Time proposed = FirstOfMonth(displayedMonth_.getYear(), month);
    // Listeners are asked even when the month is already on show; only the change and its
    // notification are left out then.
    if (!AskMonthChanging(proposed) || month == displayedMonth_.getMonth())
        return;
    displayedMonth_ = proposed;
    Tell([this](CalendarComponentListener& l) { l.calendarMonthChanged(*this); });
    Update();
}

// Keeps the month and changes only the year. Typed years come through here too, so "20" lies below
// the range and shows 3000, while "5000" shows 1600.
void CalendarComponent::SetYear(int year)
{
    if (year > kLastYear)
        year = kFirstYear;
    else if (year < kFirstYear)
        year = kLastYear;
    const juce::Time proposed = FirstOfMonth(year, displayedMonth_.getMonth());
    if (!AskYearChanging(proposed) || year == displayedMonth_.getYear())
        return;
    displayedMonth_ = proposed;
    Tell([this](CalendarComponentListener& l) { l.calendarYearChanged(*this); });
    Update();
}

// All questions come before the first change, so a veto leaves both the displayed month and the
// selection as they were. Without notify only calendarDateSelected is left out; month and year
// changes are still told.
void CalendarComponent::ShowDate(juce::Time time, bool notify)
{
    const juce::Time first = FirstOfMonth(time.getYear(), time.getMonth());
    if (first != displayedMonth_)
    {
        const bool yearDiffers = first.getYear() != displayedMonth_.getYear();
        const bool monthDiffers = first.getMonth() != displayedMonth_.getMonth();
        // Each question changes one field of the displayed month. Going from December 2023 to 5
        // January 2024 asks about December 2024 here and about January 2023 below.
        if (yearDiffers && !AskYearChanging(FirstOfMonth(first.getYear(), displayedMonth_.getMonth())))
            return;
        if (monthDiffers && !AskMonthChanging(FirstOfMonth(displayedMonth_.getYear(), first.getMonth())))
            return;
        // Stored whole before either notification, so a listener told of the year already finds
        // the new month as well.
        displayedMonth_ = first;
        if (yearDiffers)
            Tell([this](CalendarComponentListener& l) { l.calendarYearChanged(*this); });
        if (monthDiffers)
            Tell([this](CalendarComponentListener& l) { l.calendarMonthChanged(*this); });
    }
    selectedDate_ = CalendarDay(time);
    if (notify)
        Tell([this](CalendarComponentListener& l) { l.calendarDateSelected(*this); });
    Update();
}

// Moves the frame from the old cell to the new one without a full Update, and leaves the displayed
// month alone. The day must be at noon like the cells' dates, or the comparisons with
// selectedDate_ fail. A null cell only removes the old frame. Selecting the same day again tells
// nobody.
void CalendarComponent::SelectDate(juce::Time day, ColouredTextComponent* cell)
{
    if (day == selectedDate_)
        return;
    selectedDate_ = day;
    if (selectedCell_ != nullptr)
    {
        selectedCell_->framed = false;
        selectedCell_->repaint();
    }
    selectedCell_ = cell;
    if (cell != nullptr)
    {
        cell->framed = true;
        cell->repaint();
    }
    Tell([this](CalendarComponentListener& l) { l.calendarDateSelected(*this); });
}

// Rewrites every header and day cell from the settings and the two dates. It needs firstDayOfWeek
// between 0 and 6, because weekdayColours is indexed without a check.
void CalendarComponent::Update()
{
    yearLabel_->text = juce::String(displayedMonth_.getYear());
    monthLabel_->text = settings_->MonthName(displayedMonth_.getMonth());
    for (int k = 0; k < 7; ++k)
    {
        const int weekday = (settings_->firstDayOfWeek + k) % 7;
        ColouredTextComponent& header = *weekdayHeaders_[static_cast<std::size_t>(k)];
        header.text = settings_->DayName(weekday);
        header.textColour = settings_->weekdayColours[static_cast<std::size_t>(weekday)].text;
        header.backgroundColour = settings_->weekdayColours[static_cast<std::size_t>(weekday)].background;
        header.repaint();
    }
    // The first cell: the last day on or before the 1st whose weekday opens the week.
    const int back = (displayedMonth_.getDayOfWeek() - settings_->firstDayOfWeek + 7) % 7;
    // With weeks opening on Monday (1) and a 1st on Sunday (0), back is (0 - 1 + 7) % 7 = 6, so
    // the 1st lands in the seventh column. At most 6 + 31 = 37 cells are needed, so 42 hold any
    // month.
    juce::Time day = CalendarDay(displayedMonth_ - juce::RelativeTime::days(back));
    selectedCell_ = nullptr;
    for (auto& cellPtr : dayCells_)
    {
        ColouredTextComponent& cell = *cellPtr;
        const CalendarSettings::DayStyle style = settings_->StyleOf(day);
        // Comparing the month number alone is enough, as 42 days can't reach the same month of
        // another year. Days outside the month are faded to a fifth of their opacity.
        const bool inMonth = day.getMonth() == displayedMonth_.getMonth();
        const float alpha = inMonth ? 1.0f : 0.2f;
        cell.text = juce::String(day.getDayOfMonth());
        cell.textColour = style.colours.text.withMultipliedAlpha(alpha);
        cell.backgroundColour = style.colours.background.withMultipliedAlpha(alpha);
        // Written for each cell, so this also drops a frame left by the mouse. selectedCell_ stays
        // null if the selected day isn't among the 42.
        cell.framed = day == selectedDate_;
        cell.date = day;
        cell.description = style.description;
        if (cell.framed && selectedCell_ == nullptr)
            selectedCell_ = &cell;
        cell.repaint();
        day = NextDay(day);
    }
    yearLabel_->repaint();
    monthLabel_->repaint();
}

void CalendarComponent::SetHeaderBand(bool on)
{
    if (headerBand_ != on)
    {
        headerBand_ = on;
        repaint();
    }
}

void CalendarComponent::SetHeaderColour(juce::Colour colour)
{
    if (headerColour_ != colour)
    {
        headerColour_ = colour;
        repaint();
    }
}

void CalendarComponent::SetBackgroundColour(juce::Colour colour)
{
    if (backgroundColour_ != colour)
    {
        backgroundColour_ = colour;
        repaint();
    }
}

// Reads the leading digits and stops at the first other character. The check after each digit
// keeps value small enough that the next multiplication fits in a long long.
int CalendarComponent::ReadYearText(const juce::String& text)
{
    // Checked: a number beyond int counts as beyond the last year, never as an overflow.
    long long value = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (!juce::CharacterFunctions::isDigit(*p))
            break;
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// Nine rows: the title, the weekday names, six weeks and the bottom row. It reads verticalMargin_,
// so resized must store the new margin before calling it.
int CalendarComponent::RowHeight() const
{
    return (getHeight() - 2 * verticalMargin_) / 9;
}

void CalendarComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int mx = static_cast<int>(w * 0.067);
    const int my = static_cast<int>(h * 0.022);
    horizontalMargin_ = mx;
    verticalMargin_ = my;
    // At 200 x 150 the margins are 13 and 3, a row is (150 - 6) / 9 = 16 high and a column (200 -
    // 26) / 7 = 24 wide; the 6 pixels left over stay free on the right.
    const int q = RowHeight();
    const int m = (w - 2 * mx) / 7;

    yearBack_->setBounds(mx, my, q, q);
    yearLabel_->setBounds(mx + q, my, 2 * q, q);
    yearForward_->setBounds(mx + 3 * q, my, q, q);
    monthBack_->setBounds(mx + 5 * q, my, q, q);
    // The month label takes what the fixed squares leave: at 200 x 150 it starts at 109 and is 62
    // wide, ending at 171 where the forward button begins.
    monthLabel_->setBounds(mx + 6 * q, my, w - 2 * mx - 7 * q, q);
    monthForward_->setBounds(w - mx - q, my, q, q);
    yearEditor_->setBounds(mx, my, 4 * q, q);
    yearEditor_->setFont(yearLabel_->font);

    separators_[0]->setBounds(mx / 2, my + q, w - mx, 1);
    for (int k = 0; k < 7; ++k)
        weekdayHeaders_[static_cast<std::size_t>(k)]->setBounds(mx + k * m, my + q, m, q);
    separators_[1]->setBounds(mx / 2, my + 2 * q - 2, w - mx, 1);
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 7; ++k)
            dayCells_[static_cast<std::size_t>(r * 7 + k)]->setBounds(mx + k * m, my + (2 + r) * q, m, q);
    separators_[2]->setBounds(mx / 2, my + 8 * q + 1, w - mx, 1);
    todayButton_->setBounds(mx, my + 8 * q, q, q);
    descriptionLabel_->setBounds(mx + q, my + 8 * q, w - q - 2 * mx, q);
}

void CalendarComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour_);
    if (headerBand_)
    {
        // A square band: flat on every side.
        constexpr bool flatOnLeft = true;
        constexpr bool flatOnRight = true;
        constexpr bool flatOnTop = true;
        constexpr bool flatOnBottom = true;
        // The band covers the top margin and the title row, and the children are painted over it.
        juce::LookAndFeel_V2::drawGlassLozenge(
            g, 0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(verticalMargin_ + RowHeight()),
            headerColour_, 0.0f, 0.0f, flatOnLeft, flatOnRight, flatOnTop, flatOnBottom);
    }
    if (outline_)
    {
        g.setColour(outlineColour_);
        g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), 3.0f, 1.0f);
    }
}

void CalendarComponent::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = 200;
    idealHeight = 150;
}

// Return is the one way a typed year takes effect; escape and loss of focus hide the editor and
// drop the text. An empty text reads as 0, which SetYear turns into 3000.
void CalendarComponent::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    editor.setVisible(false);
    SetYear(ReadYearText(editor.getText()));
}

void CalendarComponent::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    editor.setVisible(false);
}

void CalendarComponent::textEditorFocusLost(juce::TextEditor& editor)
{
    editor.setVisible(false);
}

bool CalendarComponent::IsDayCell(const ColouredTextComponent& cell) const
{
    for (const auto& c : dayCells_)
        if (c.get() == &cell)
            return true;
    return false;
}

// Frames the cell under the mouse without touching the selection, and shows its description in the
// bottom row.
void CalendarComponent::colouredTextEntered(ColouredTextComponent& cell, const juce::MouseEvent& event)
{
    if (!IsDayCell(cell))
        return;
    if (!cell.framed)
    {
        cell.framed = true;
        cell.repaint();
    }
    descriptionLabel_->text = cell.description;
    descriptionLabel_->repaint();
    Tell([&](CalendarComponentListener& l) { l.calendarDayEntered(*this, cell, event); });
}

void CalendarComponent::colouredTextExited(ColouredTextComponent& cell, const juce::MouseEvent& event)
{
    if (!IsDayCell(cell))
        return;
    // The selected day keeps its frame when the mouse leaves. Dates are compared rather than
    // cells, because Update may have given the cell another date meanwhile.
    if (cell.date != selectedDate_)
    {
        cell.framed = false;
        cell.repaint();
    }
    descriptionLabel_->text.clear();
    descriptionLabel_->repaint();
    Tell([&](CalendarComponentListener& l) { l.calendarDayExited(*this, cell, event); });
}

// A day of the displayed month only moves the frame; a faded day of a neighbouring month goes
// through ShowDate, which turns the page and may be vetoed.
void CalendarComponent::colouredTextClicked(ColouredTextComponent& cell, const juce::MouseEvent& event)
{
    if (&cell == monthLabel_.get())
        return ShowMonthMenu();
    if (!IsDayCell(cell))
        return;
    // Set up before the selection changes, so that if a listener deletes the calendar during
    // SelectDate, the last notification is skipped.
    juce::Component::BailOutChecker checker(this);
    if (cell.date.getMonth() == displayedMonth_.getMonth() &&
        cell.date.getYear() == displayedMonth_.getYear())
        SelectDate(cell.date, &cell);
    else
        ShowDate(cell.date, true);
    if (!checker.shouldBailOut())
        Tell([&](CalendarComponentListener& l) { l.calendarDayClicked(*this, cell, event); });
}

void CalendarComponent::ShowMonthMenu()
{
    juce::PopupMenu menu;
    // Item ids start at 1 because the menu reports 0 when it is dismissed; choosing March gives 3
    // and is passed on as month 2.
    for (int i = 0; i < 12; ++i)
        menu.addItem(i + 1, settings_->MonthName(i));
    // The menu answers later, when the calendar may be gone; the pointer is null by then.
    juce::Component::SafePointer<CalendarComponent> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(monthLabel_.get()),
                       [self](int chosen)
                       {
                           if (self != nullptr && chosen >= 1 && chosen <= 12)
                               self->ChooseMonth(chosen - 1);
                       });
}

void CalendarComponent::ChooseMonth(int month)
{
    // SetMonth doesn't report a veto, so it is asked for here first; otherwise the notification at
    // the end would follow a refusal. SetMonth then asks again.
    if (!AskMonthChanging(FirstOfMonth(displayedMonth_.getYear(), month)))
        return;
    juce::Component::BailOutChecker checker(this);
    SetMonth(month);
    if (!checker.shouldBailOut())
        Tell([this](CalendarComponentListener& l) { l.calendarMonthChanged(*this); });
}

void CalendarComponent::colouredTextWheelMoved(ColouredTextComponent& cell, const juce::MouseEvent&,
                                               const juce::MouseWheelDetails& wheel)
{
    // Only the direction counts, so a large wheel movement still makes a single step.
    const int step = wheel.deltaX > 0 || wheel.deltaY > 0 ? 1 : -1;
    if (&cell == monthLabel_.get())
        SetMonth(displayedMonth_.getMonth() + step);
    else if (&cell == yearLabel_.get())
        SetYear(displayedMonth_.getYear() + step);
}

void CalendarComponent::colouredTextDoubleClicked(ColouredTextComponent& cell, const juce::MouseEvent&)
{
    if (&cell != yearLabel_.get())
        return;
    // The text is set before the editor takes the focus, which selects it all, so typing replaces
    // the old year. It must be visible first, as a hidden component can't take the focus.
    yearEditor_->setText(juce::String(displayedMonth_.getYear()), juce::dontSendNotification);
    yearEditor_->setVisible(true);
    yearEditor_->grabKeyboardFocus();
}

// Steps are passed on unchecked, as SetMonth and SetYear wrap them at the ends.
void CalendarComponent::buttonClicked(juce::Button* button)
{
    if (button == monthBack_.get())
        SetMonth(displayedMonth_.getMonth() - 1);
    else if (button == monthForward_.get())
        SetMonth(displayedMonth_.getMonth() + 1);
    else if (button == yearBack_.get())
        SetYear(displayedMonth_.getYear() - 1);
    else if (button == yearForward_.get())
        SetYear(displayedMonth_.getYear() + 1);
    else if (button == todayButton_.get())
        ShowDate(juce::Time::getCurrentTime(), true);
}
