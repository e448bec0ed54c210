/*
 * Follows the link between a graphic frame and its file through the page item handle: relinking,
 * telling fresh links from stale or missing ones, and embedding. The tests change files in the
 * temporary folder and then check what the handle reports. UriOf reads the host's own link data as
 * an independent check on relinking, and Touch makes a file look changed without altering its
 * content.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "host/kernel/HostErrorCode.h"
#include "host/model/Links.h"

namespace
{
// Gives the URI when the frame's graphic has exactly one link, otherwise an empty string. A relink
// that added a second link beside the old one would thus fail the comparisons.
std::string UriOf(host::Document& d, host::UID frame)
{
    const auto links = host::Links::GetLinks(d, host::Links::GetGraphic(d, frame));
    return links.size() == 1 ? host::Links::GetURI(d, host::Links::GetResource(d, links.front()))
                             : std::string();
}

// Another modification time, as a file written a second later would have.
void Touch(const juce::File& file)
{
    // Five seconds is also a visible change on file systems that store times in steps of two
    // seconds.
    file.setLastModificationTime(file.getLastModificationTime() + juce::RelativeTime::seconds(5));
}
} // namespace

TEST_F(VrellFixture, RelinkingToAFolderNeedsAFileOfTheSameName)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const juce::File newer = File("newer");
    ASSERT_TRUE(newer.createDirectory());
    const std::string before = UriOf(d, u.picture);

    VrellPageItem picture = Item(doc, u.picture);
    // An unrelated error is planted first. The relink fails, yet the global code must end as
    // success; the failure is told by the item's own message.
    host::SetGlobalErrorCode(host::kFailure, "pending");
    EXPECT_FALSE(picture.RelinkContent(newer.getFullPathName().toWideCharPointer(), false));
    EXPECT_EQ(picture.GetLastError(true), L"File not found");
    EXPECT_EQ(UriOf(d, u.picture), before);
    EXPECT_EQ(host::GetGlobalErrorCode(), host::kSuccess);

    // With a folder as target, the linked file's name is looked up inside it. Once photo.png is
    // there, the call that failed above succeeds.
    const juce::File copy = newer.getChildFile("photo.png");
    ASSERT_TRUE(File("photo.png").copyFileTo(copy));
    ASSERT_TRUE(picture.RelinkContent(newer.getFullPathName().toWideCharPointer(), false));
    EXPECT_TRUE(picture.GetLastError(false).empty());
    EXPECT_EQ(UriOf(d, u.picture), host::Links::FileToURI(copy));
    EXPECT_TRUE(picture.IsLinkUpToDate());

    // To the very same file: no new link, but the resource's links are brought up to date.
    Touch(copy);
    EXPECT_FALSE(picture.IsLinkUpToDate());
    ASSERT_TRUE(picture.RelinkContent(copy.getFullPathName().toWideCharPointer(), true));
    EXPECT_TRUE(picture.IsLinkUpToDate());
    EXPECT_EQ(UriOf(d, u.picture), host::Links::FileToURI(copy));

    // A file that cannot be placed is refused without a message.
    File("notes.bin").replaceWithText("not an image");
    EXPECT_FALSE(picture.RelinkContent(Path("notes.bin"), true));
    EXPECT_TRUE(picture.GetLastError(false).empty());
}

TEST_F(VrellFixture, RelinkingReportsWhatIsWrongWithTheItem)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // A second link on the same graphic breaks the rule that a relink needs exactly one.
    host::Links::AddLink(d, u.graphic, WritePng("second.png", 2, 2, juce::Colours::white));
    struct Case
    {
        VrellPageItem item;
        const wchar_t* message;
    };
    // The cases are an empty reference, a frame with no child and a graphic with two links. The
    // path names a real file, so the failures come from the items. Each case is copied because
    // RelinkContent stores its message in the item.
    for (Case c :
         {Case{VrellPageItem(), L"TarvoDev: VrellPageItem::RelinkContent Invalid page item ref"},
          Case{Item(doc, u.note), L"TarvoDev: VrellPageItem::RelinkContent Invalid page item child count"},
          Case{Item(doc, u.picture), L"TarvoDev: VrellPageItem::RelinkContent Invalid page item link list"}})
    {
        EXPECT_FALSE(c.item.RelinkContent(Path("photo.png"), true));
        EXPECT_EQ(c.item.GetLastError(false), c.message);
    }
}

TEST_F(VrellFixture, LinkStatesOfFramesAndGroups)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    EXPECT_TRUE(Item(doc, u.note).IsLinkUpToDate()) << "an empty frame";
    EXPECT_FALSE(Item(doc, u.note).HasLinkResource());

    const juce::File eps = File("figure.eps");
    eps.replaceWithText("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\nshowpage\n");
    // This gives the group a second linked image. After photo.png is touched, the group holds one
    // stale and one fresh link, and the stale one must decide the result.
    host::Links::PlaceFile(d, u.note, eps);
    EXPECT_TRUE(Item(doc, u.note).IsLinkedEPS());
    EXPECT_FALSE(Item(doc, u.picture).IsLinkedEPS());

    EXPECT_TRUE(Item(doc, u.group).AreLinksUpToDate());
    Touch(File("photo.png"));
    EXPECT_FALSE(Item(doc, u.picture).IsLinkUpToDate());
    EXPECT_FALSE(Item(doc, u.group).AreLinksUpToDate()) << "one out-of-date image among up-to-date ones";
    // A text frame without links counts as up to date.
    EXPECT_TRUE(Item(doc, u.headline).AreLinksUpToDate());

    VrellPageItem picture = Item(doc, u.picture);
    EXPECT_TRUE(picture.UpdateLink());
    EXPECT_TRUE(picture.IsLinkUpToDate());
    EXPECT_FALSE(picture.UpdateLink()) << "nothing to update";

    // Deleting the file makes the link out of date but does not remove it: the link resource is
    // still reported.
    File("photo.png").deleteFile();
    EXPECT_FALSE(picture.IsLinkUpToDate()) << "missing";
    EXPECT_TRUE(picture.HasLinkResource());
}

TEST_F(VrellFixture, EmbeddedFilesAreWrittenOut)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    VrellPageItem picture = Item(doc, u.picture);
    EXPECT_FALSE(picture.IsEmbedded());
    // A file that is merely linked is not exported; it has to be embedded first.
    EXPECT_FALSE(picture.ExportEmbeddedFile(Path("out.png")));
    host::Links::Embed(d, host::Links::GetLinks(d, u.graphic).front());
    // The bytes are read before the file is deleted. After that the export can get them from the
    // document alone, and the link still counts as up to date, unlike a linked file that is
    // missing.
    const std::string original = ReadWholeFile(folder_ / "photo.png");
    File("photo.png").deleteFile();
    EXPECT_TRUE(picture.IsEmbedded());
    EXPECT_TRUE(picture.IsLinkUpToDate());
    ASSERT_TRUE(picture.ExportEmbeddedFile(Path("out.png")));
    EXPECT_EQ(ReadWholeFile(folder_ / "out.png"), original);
}
