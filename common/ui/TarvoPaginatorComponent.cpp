/*
 * Turns a first index, a total and the page size into button states and the "page/pages" text. The
 * page size comes from one function shared by every bar and is called at each use, so a new size
 * shows in a bar only at its next refresh. A click moves the index, tells the listeners and then
 * refreshes the bar; the setters refresh it without telling the listeners.
 */
#include "common/ui/TarvoPaginatorComponent.h"

#include <fmt/format.h>

namespace
{
std::function<int()>& PageSizeSource()
{
    static std::function<int()> source = [] { return 0; };
    return source;
}

std::unique_ptr<TarvoButtonIcon> PageButton(int iconType, const char* text)
{
    auto button = std::make_unique<TarvoButtonIcon>(iconType, text);
    button->setButtonText(text);
    return button;
}
} // namespace

void TarvoPaginatorComponent::SetPageSizeSource(std::function<int()> source)
{
    // An empty std::function would throw when called, so it is replaced by one that returns 0 and
    // PageSize() needs no check.
    if (source)
        PageSizeSource() = std::move(source);
    else
        PageSizeSource() = [] { return 0; };
}

int TarvoPaginatorComponent::PageSize()
{
    return PageSizeSource()();
}

TarvoPaginatorComponent::TarvoPaginatorComponent()
    : nextButton_(PageButton(7, "NextPage")), previousButton_(PageButton(9, "PreviousPage")),
      firstButton_(PageButton(10, "FirstPage")), lastButton_(PageButton(8, "LastPage")),
      pageIndicator_(std::make_unique<juce::Label>("lbPageIndicator", "/"))
{
    for (TarvoButtonIcon* button :
         {nextButton_.get(), previousButton_.get(), firstButton_.get(), lastButton_.get()})
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }
    pageIndicator_->setFont(juce::Font(12.0f));
    pageIndicator_->setJustificationType(juce::Justification::centred);
    pageIndicator_->setEditable(false);
    // The bar is often narrow (112 px under the asset palette leave the label 20): the label's
    // usual side margins would shorten "1/1" to an ellipsis.
    pageIndicator_->setBorderSize(juce::BorderSize<int>(1, 0, 1, 0));
    addAndMakeVisible(*pageIndicator_);
    UpdateState();
}

TarvoPaginatorComponent::~TarvoPaginatorComponent()
{
    pageIndicator_.reset();
    listeners_.clear();
    lastButton_.reset();
    firstButton_.reset();
    previousButton_.reset();
    nextButton_.reset();
}

void TarvoPaginatorComponent::SetFirstIndex(int firstIndex)
{
    // Taken as given: the index is neither clamped to the total nor rounded to the start of a
    // page.
    firstIndex_ = firstIndex;
    UpdateState();
}

void TarvoPaginatorComponent::SetTotal(int total)
{
    total_ = total;
    UpdateState();
}

void TarvoPaginatorComponent::AddListener(TarvoPaginatorListener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener);
}

int TarvoPaginatorComponent::LastPageStart(int pageSize) const
{
    // With 45 items and a page size of 20 this is 44 - 4 = 40; with 40 items it is 39 - 19 = 20,
    // not an empty page at 40. The page size is a divisor and must not be 0.
    return (total_ - 1) - (total_ - 1) % pageSize;
}

void TarvoPaginatorComponent::UpdateState()
{
    const int pageSize = PageSize();
    const bool canGoBack = firstIndex_ > 0;
    const bool canGoOn = firstIndex_ + pageSize < total_;
    firstButton_->setEnabled(canGoBack);
    previousButton_->setEnabled(canGoBack);
    nextButton_->setEnabled(canGoOn);
    lastButton_->setEnabled(canGoOn);
    if (pageSize == 0)
    {
        pageIndicator_->setText("/", juce::dontSendNotification);
        return;
    }
    // For index 40, total 45 and page size 20 this gives page 1 + 2 and 2 + 1 pages, "3/3"; an
    // empty list at index 0 shows "0/0".
    const int page = (total_ != 0 ? 1 : 0) + firstIndex_ / pageSize;
    const int pages = total_ / pageSize + (total_ % pageSize != 0 ? 1 : 0);
    pageIndicator_->setText(fmt::format("{:d}/{:d}", page, pages), juce::dontSendNotification);
}

void TarvoPaginatorComponent::resized()
{
    const int w = getWidth();
    const int h = std::max(getHeight() - 4, 0);
    firstButton_->setBounds(10, 2, 16, h);
    previousButton_->setBounds(28, 2, 16, h);
    nextButton_->setBounds(w - 44, 2, 16, h);
    lastButton_->setBounds(w - 26, 2, 16, h);
    pageIndicator_->setBounds(46, 2, w - 92, h);
}

void TarvoPaginatorComponent::buttonClicked(juce::Button* button)
{
    // Without a page size the next and last pages cannot be computed; the index stays.
    const int pageSize = PageSize();
    if (button == nextButton_.get() && pageSize > 0)
    {
        firstIndex_ += pageSize;
        if (firstIndex_ >= total_)
            firstIndex_ = LastPageStart(pageSize);
    }
    else if (button == previousButton_.get())
        firstIndex_ = std::max(firstIndex_ - pageSize, 0);
    else if (button == firstButton_.get())
        firstIndex_ = 0;
    else if (button == lastButton_.get() && pageSize > 0)
        firstIndex_ = LastPageStart(pageSize);
    else if (button != nextButton_.get() && button != lastButton_.get())
        return;
    // The listeners run before the refresh, so a total or index they set is already in the button
    // states.
    listeners_.call([this](TarvoPaginatorListener& l) { l.PageChanged(firstIndex_); });
    UpdateState();
}
