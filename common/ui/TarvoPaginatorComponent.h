#pragma once
// The page bar under a result list that the server delivers page by page: first, previous,
// next and last page buttons around a label "page/pages". It holds the index of the first item
// shown and the total; the page size is the login session's, read anew at every use.

#include "common/ui/TarvoButtonIcon.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TarvoPaginatorListener
{
public:
    virtual ~TarvoPaginatorListener() = default;
    virtual void PageChanged(int newFirstIndex) = 0;
};

class TarvoPaginatorComponent final : public juce::Component, public juce::Button::Listener
{
public:
    // Where every paginator reads the page size (the plug-in gives the login session's); 0
    // until one is set.
    static void SetPageSizeSource(std::function<int()> source);
    static int PageSize();

    TarvoPaginatorComponent();
    ~TarvoPaginatorComponent() override;

    void SetFirstIndex(int firstIndex);
    void SetTotal(int total);
    int GetFirstIndex() const { return firstIndex_; }
    // Not owned and never removed: a listener outlives the bar. Null or present twice: ignored.
    void AddListener(TarvoPaginatorListener* listener);

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    juce::Label& GetPageIndicator() { return *pageIndicator_; }

private:
    void UpdateState();
    // The first index of the last page.
    int LastPageStart(int pageSize) const;

    std::unique_ptr<TarvoButtonIcon> nextButton_;
    std::unique_ptr<TarvoButtonIcon> previousButton_;
    std::unique_ptr<TarvoButtonIcon> firstButton_;
    std::unique_ptr<TarvoButtonIcon> lastButton_;
    std::unique_ptr<juce::Label> pageIndicator_;
    juce::ListenerList<TarvoPaginatorListener> listeners_;
    int firstIndex_ = 0;
    int total_ = 0;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoPaginatorComponent)
};
