#pragma once
// The views' tests: the items' session against the stand-in server with the demo fixture and the
// look-and-feel installed. Lists show their items through the kinds' own display strategies.

#include "tests/common/ui/UiTestSupport.h"
#include "tests/support/Snapshot.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "ui/displays/TarvoItemDisplay.h"
#include "ui/items/TarvoItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <vector>

class ViewsFixture : public QueriesFixture
{
protected:
    ~ViewsFixture() override { TarvoItem::ReleaseItems(made_); }

    // A page item held by the fixture: its Tarvo number (the id when 0) and its stage colour.
    TarvoItem* Page(int32_t id, int32_t number = 0, int32_t colour = 0)
    {
        TarvoItem* item = TarvoItem::Create(
            RecordBuilder(5, id).Int(16, number != 0 ? number : id).Int(31, colour).Record(), false);
        made_.push_back(item);
        return item;
    }
    // A binary item held by the fixture, with the name of its thumbnail file (none when empty).
    TarvoItem* Binary(int32_t id, const std::wstring& thumbnail)
    {
        TarvoItem* item =
            TarvoItem::Create(RecordBuilder(16, id, 16).Text(3, L"Foto").Text(9, thumbnail).Record(), false);
        made_.push_back(item);
        return item;
    }

    std::vector<TarvoItem*> made_;
};

// A mouse event on a component with the modifiers, as a click would bring.
inline juce::MouseEvent ClickOn(juce::Component& component, juce::ModifierKeys mods)
{
    const juce::Point<float> where(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, juce::Time::getCurrentTime(), where, juce::Time::getCurrentTime(), 1,
                            false);
}
