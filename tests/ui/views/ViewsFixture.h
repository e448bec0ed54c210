#pragma once
// The views' tests: the items' session against the stand-in server with the demo fixture, the
// look-and-feel installed, and a test strategy for pages (two columns, a marker on odd ids, a
// picture on even ids, one menu entry) in place of the real one, so that the list's own
// machinery (thumbnails read, menus asked for, markers) is checked apart from any kind's
// columns; the real strategies are checked by the displays' and the driven lists' tests.

#include "tests/common/ui/UiTestSupport.h"
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "ui/displays/TarvoItemDisplay.h"
#include "ui/items/TarvoItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <vector>

// The test entry of the test strategy's menu.
class TestMenuAction : public TarvoMenuAction
{
public:
    static constexpr int kTestEntry = 1;
    static inline int performed = 0;
    static inline bool commandDown = false;

    void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) override
    {
        menu.addItem(kTestEntry, "Test entry");
    }
    void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) override
    {
        if (menuId == kTestEntry)
            ++performed;
        commandDown = IsCommandDown();
    }
};

class TestPageDisplay : public TarvoItemDisplay
{
public:
    int GetColumnCount(int32_t subType) const override { return 2; }
    juce::String GetColumnTitle(int column, int32_t subType) const override
    {
        return column == 0 ? "Name" : column == 1 ? "Id" : "";
    }
    int GetColumnWidth(int column, int32_t subType) const override { return column == 0 ? 140 : 0; }
    juce::String GetCellText(const TarvoItem* item, int column) const override
    {
        return column == 0 ? juce::String(item->GetName().c_str()) : juce::String(item->GetId());
    }
    juce::Colour GetMarkerColour(const TarvoItem* item, int column) const override
    {
        return column == 0 && item->GetId() % 2 != 0 ? juce::Colours::orange : juce::Colour();
    }
    int32_t Compare(const TarvoItem* a, const TarvoItem* b, int column) const override
    {
        if (a->GetType() != 5 || b->GetType() != 5)
            return 0;
        if (column == 0)
            return CompareTexts(a->GetName().c_str(), b->GetName().c_str());
        return column == 1 ? CompareNumbers(a->GetId(), b->GetId()) : 0;
    }
    juce::Image GetThumbnail(TarvoItem* item) const override
    {
        ++thumbnailsRead;
        if (item->GetId() % 2 != 0)
            return {};
        juce::Image image(juce::Image::RGB, 80, 60, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::steelblue);
        g.setColour(juce::Colours::white);
        g.fillEllipse(50.0f, 8.0f, 18.0f, 18.0f);
        return image;
    }
    juce::Image GetPreview(TarvoItem* item) const override { return GetThumbnail(item); }
    void ShowContextMenu(const Items& selectedItems) const override
    {
        menuShownFor = selectedItems.size();
        // A shown menu waits in its modal loop; the unit tests only count the request.
        if (showMenus)
            ShowActionMenu(selectedItems);
    }
    TarvoMenuAction* CreateMenuAction() const override { return new TestMenuAction(); }
    void PerformMenuItem(int menuId, const Items& selectedItems, const int* modifierFlags) const override
    {
        PerformWithAction(menuId, selectedItems, modifierFlags);
    }

    mutable int thumbnailsRead = 0;
    mutable std::size_t menuShownFor = 0;
    bool showMenus = false;
};

class ViewsFixture : public QueriesFixture
{
protected:
    ~ViewsFixture() override
    {
        TarvoItem::ReleaseItems(made_);
    }

    // A page item held by the fixture; its name is its server number (the id when 0).
    TarvoItem* Page(int32_t id, int32_t number = 0)
    {
        TarvoItem* item = TarvoItem::Create(RecordBuilder(5, id).Int(16, number != 0 ? number : id).Record(), false);
        made_.push_back(item);
        return item;
    }

    // The folder PNGs of the views go to, for a look.
    static juce::File PngFolder()
    {
        const char* build = std::getenv("TARVO_BUILD_DIR");
        return juce::File(build != nullptr ? juce::String(build)
                                            : juce::File::getCurrentWorkingDirectory().getFullPathName())
            .getChildFile("gallery");
    }
    static juce::File WritePng(const juce::Image& image, const juce::String& name)
    {
        const juce::File folder = PngFolder();
        folder.createDirectory();
        const juce::File png = folder.getChildFile(name + ".png");
        png.deleteFile();
        juce::FileOutputStream out(png);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return png;
    }

    TestPageDisplay pages_;
    TarvoItemDisplay::ScopedOverride pageOverride_{5, &pages_};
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
