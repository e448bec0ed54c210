/*
 * Builds the sample document that the tests share, and the PNG files placed in it. BuildFixture
 * records the UIDs it creates as it goes, and later steps read what earlier ones stored: frames
 * exist before they are threaded, grouped or used as hyperlink sources. The order of its
 * statements therefore matters. The tests compare against the bounds, texts and names given here
 * as literals, so a change to one of them needs the matching change in their expectations.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "tests/support/Snapshot.h"

#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/text/Hyperlinks.h"
#include "host/text/TextStories.h"

VrellFixture::VrellFixture()
{
    // Installed presets land in this test's temporary folder, so one test cannot find a preset
    // left by another.
    App().GetPdfPresets().SetFolder(folder_ / "presets");
}

juce::File VrellFixture::WritePng(const std::string& name, int width, int height, juce::Colour colour,
                                  bool alpha) const
{
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.setColour(colour);
        // The left half is painted. The image starts cleared, so the right half stays black, or
        // transparent when there is an alpha channel.
        g.fillRect(0, 0, width / 2, height);
    }
    const juce::File file = File(name);
    WritePngFile(image, file.getFullPathName().toStdString());
    return file;
}

VrellDocument VrellFixture::BuildFixture(FixtureUIDs& u)
{
    host::Document& doc = App().NewDocument(L"fixture", 2, 400.0, 600.0);
    const host::UID layer1 = doc.GetLayers().front();
    u.captions = doc.CreateLayer(L"Captions");
    u.spread1 = doc.GetSpreads()[0];
    u.spread2 = doc.GetSpreads()[1];
    u.page1 = doc.GetPages(u.spread1)[0];
    // The second page begins where the first ends, at x 400 in spread coordinates. An item at x
    // 450, such as body2, is therefore on page2.
    u.page2 = doc.AddPage(u.spread1, {400, 0, 400, 600});
    u.page3 = doc.GetPages(u.spread2)[0];

    u.headline = host::TextStories::CreateTextFrame(doc, u.spread1, layer1, {50, 50, 300, 40}, u"Headline");
    u.body1 =
        host::TextStories::CreateTextFrame(doc, u.spread1, layer1, {50, 120, 300, 30},
                                           u"The first frame of a thread that flows into a second frame "
                                           u"on the next page of the spread.");
    u.body2 = host::TextStories::CreateTextFrame(doc, u.spread1, layer1, {450, 120, 300, 200});
    host::TextStories::LinkFrames(doc, u.body1, u.body2);
    // Position 4 falls in the text that body1 shows, which is why body1 is the frame expected as
    // its anchor.
    u.inlineFrame = host::TextStories::CreateInlineFrame(doc, host::TextStories::GetStory(doc, u.body1), 4,
                                                         {0, 0, 10, 10}, host::FrameContent::Graphic);

    u.picture = doc.CreateFrame(u.spread1, u.captions, {60, 300, 120, 80}, host::FrameContent::Unassigned);
    u.graphic = host::Links::PlaceFile(doc, u.picture, WritePng("photo.png", 40, 20, juce::Colours::red));
    u.note = doc.CreateFrame(u.spread1, u.captions, {60, 400, 50, 20}, host::FrameContent::Unassigned);
    u.group = doc.CreateGroup({u.picture, u.note});

    const host::UID master = doc.GetMasterSpreads().front();
    u.masterItem = host::TextStories::CreateTextFrame(doc, master, layer1, {20, 20, 100, 20}, u"Folio");
    // It spans x -300 to -200, left of the page, so no page lies under its centre.
    u.pasteboardItem =
        doc.CreateFrame(u.spread2, layer1, {-300, 10, 100, 100}, host::FrameContent::Unassigned);

    const host::UID source = host::Hyperlinks::CreateItemSource(doc, u.headline);
    const host::UID url = host::Hyperlinks::CreateURLDestination(doc, L"site", L"https://example.org/a");
    u.urlHyperlink = host::Hyperlinks::CreateHyperlink(doc, L"Site link", source, url);
    u.anchorDestination =
        host::Hyperlinks::CreateTextAnchor(doc, L"anchor", host::TextStories::GetStory(doc, u.body1), 12, 7);
    // The headline now has two links, one on the item and one on its text. Asking the item for its
    // URL must still give the first.
    const host::UID textSource =
        host::Hyperlinks::CreateTextSource(doc, host::TextStories::GetStory(doc, u.headline), 0, 4);
    host::Hyperlinks::CreateHyperlink(doc, L"To anchor", textSource, u.anchorDestination);
    return VrellDocument(&doc, host::Database::kRootUID);
}
