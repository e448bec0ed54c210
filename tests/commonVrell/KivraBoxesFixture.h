#pragma once
// A server document of three pages, one per spread, with server page ids 1001 to 1003 and page
// EIs 901 to 903, and helpers that place boxes and text frames bound to EIs on it.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "host/text/TextStories.h"

class KivraBoxes : public KivraFixture
{
protected:
    explicit KivraBoxes(const wchar_t* name = L"boxes") : doc_(NewServerDocument(name, 3, 100))
    {
        host::Document& d = Host();
        layer_ = d.GetLayers().front();
        for (int i = 0; i < 3; ++i)
        {
            const host::UID spread = d.GetSpreads()[static_cast<std::size_t>(i)];
            spreads_.push_back(spread);
            NorlaVrellPageData page(VrellPage(&d, d.GetPages(spread).front()));
            page.SetPageId(1001 + i);
            page.SetEIId(901 + i);
        }
    }

    host::Document& Host() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }

    static void Bind(const KivraPageItem& item, int32_t eiId, int32_t eiType = 0)
    {
        NorlaVrellItemData data(item);
        data.SetEIId(eiId);
        data.SetEIType(eiType);
    }
    // A graphic box on the spread of the page (0-based); x < 0 puts it on the pasteboard.
    KivraPageItem Box(int page, double x, double y, int32_t eiId, int32_t eiType = 0)
    {
        KivraPageItem item(&Host(), Host().CreateFrame(spreads_[static_cast<std::size_t>(page)], layer_,
                                                       {x, y, 40, 40}, host::FrameContent::Graphic));
        Bind(item, eiId, eiType);
        return item;
    }
    KivraPageItem TextBox(int page, double x, double y, const std::u16string& text, int32_t eiId)
    {
        KivraPageItem item(
            &Host(), host::TextStories::CreateTextFrame(Host(), spreads_[static_cast<std::size_t>(page)],
                                                        layer_, {x, y, 200, 100}, WithInsPoints(text)));
        Bind(item, eiId);
        return item;
    }
    // A graphic frame anchored in the frame's story at the position.
    KivraPageItem Inline(const KivraPageItem& frame, int position, int32_t eiId, int32_t eiType = 0)
    {
        KivraPageItem item(&Host(),
                           host::TextStories::CreateInlineFrame(Host(), StoryOf(frame).uid, position,
                                                                {0, 0, 10, 10}, host::FrameContent::Graphic));
        Bind(item, eiId, eiType);
        return item;
    }
    host::UIDRef StoryOf(const KivraPageItem& frame)
    {
        return {&Host(), host::TextStories::GetStory(Host(), frame.GetUID())};
    }
    static host::UIDList List(const std::vector<KivraPageItem>& items)
    {
        host::UIDList list;
        AppendItemsToUIDList({items.begin(), items.end()}, list);
        return list;
    }

    KivraDocument doc_;
    host::UID layer_ = 0;
    std::vector<host::UID> spreads_;
};
