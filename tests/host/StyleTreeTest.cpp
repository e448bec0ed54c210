// Style groups by full name, renaming and loading the styles of one document into another.

#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/model/ObjectCopier.h"
#include "host/text/TextStyles.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// Attribute keys for the loading test, which stores reals under kSize, UIDs under kFill and kRef,
// and an integer under kTracking.
constexpr uint32_t kSize = 0x10, kFill = 0x20, kRef = 0x30, kTracking = 0x40;
constexpr wchar_t kSep = TextStyles::kStyleGroupSeparator;

// Makes the default paragraph styles at construction, so that tests have a root group to create
// styles in. Character styles need an EnsureDefaults call of their own.
struct StyleDoc
{
    explicit StyleDoc(const wchar_t* name) : doc(name) { TextStyles::EnsureDefaults(doc); }
    UID Root() const { return TextStyles::GetRootGroup(doc); }
    Document doc;
};
} // namespace

TEST(StyleTree, FullNamesWalkTheGroupsBelowTheRoot)
{
    StyleDoc d(L"d");
    const UID news = TextStyles::CreateGroup(d.doc, d.Root(), L"News");
    const UID text = TextStyles::CreateGroup(d.doc, news, L"Text");
    const UID body = TextStyles::CreateStyle(d.doc, text, L"Body");
    // Shares its name with the group inside News. The full names keep the two apart: News,
    // separator, Text is the group, and Text alone is this style.
    const UID sameName = TextStyles::CreateStyle(d.doc, d.Root(), L"Text");

    // The root group adds nothing to a full name, so a style directly below it has just its own
    // name.
    EXPECT_EQ(TextStyles::GetFullName(d.doc, body), std::wstring(L"News") + kSep + L"Text" + kSep + L"Body");
    EXPECT_EQ(TextStyles::GetFullName(d.doc, sameName), L"Text");
    EXPECT_EQ(TextStyles::GetParentGroup(d.doc, body), text);
    EXPECT_EQ(TextStyles::GetParentGroup(d.doc, d.Root()), kInvalidUID);

    EXPECT_EQ(TextStyles::FindByFullName(d.doc, TextStyles::GetFullName(d.doc, body)), body);
    // The lookup finds groups as well as styles.
    EXPECT_EQ(TextStyles::FindByFullName(d.doc, std::wstring(L"News") + kSep + L"Text"), text);
    EXPECT_EQ(TextStyles::FindByFullName(d.doc, L"Text"), sameName);
    // The path is followed from the root without searching deeper groups, so a bare Body does not
    // reach the one in News. A miss gives kInvalidUID and does not throw.
    EXPECT_EQ(TextStyles::FindByFullName(d.doc, L"Body"), kInvalidUID);
    EXPECT_EQ(TextStyles::FindByFullName(d.doc, L"Body", StyleKind::Character), kInvalidUID);
}

TEST(StyleTree, RenamingKeepsDefaultNamesAndNamesUniqueInAGroup)
{
    StyleDoc d(L"d");
    const UID head = TextStyles::CreateStyle(d.doc, d.Root(), L"Head");
    TextStyles::CreateStyle(d.doc, d.Root(), L"Body");
    const auto defaults = TextStyles::GetDefaults(d.doc);

    // Asterisks are ordinary characters in a name.
    TextStyles::Rename(d.doc, head, L"***Head");
    EXPECT_EQ(TextStyles::GetName(d.doc, head), L"***Head");
    struct Refused
    {
        const char* what;
        UID uid;
        const wchar_t* name;
    };
    // The root style, the basic style and the root group keep their names, Body is taken by a
    // neighbour in the same group, and 9999 stands for a UID without a style.
    for (const Refused& c :
         {Refused{"root style", defaults.root, L"x"}, Refused{"basic style", defaults.basic, L"x"},
          Refused{"root group", d.Root(), L"x"}, Refused{"taken name", head, L"Body"},
          Refused{"no style", 9999, L"x"}})
    {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(TextStyles::Rename(d.doc, c.uid, c.name), HostError);
    }
    // The refused change to Body went through this same style, so a rename that throws must leave
    // the old name standing.
    EXPECT_EQ(TextStyles::GetName(d.doc, head), L"***Head");
}

TEST(StyleTree, LoadingStylesReplacesTwinsMakesTheRestAndIsOneUndoStep)
{
    StyleDoc source(L"source"), target(L"target");
    const UID main = TextStyles::CreateGroup(source.doc, source.Root(), L"Main");
    const UID head = TextStyles::CreateStyle(source.doc, main, L"Head");
    const UID red = Swatches::CreateSwatch(source.doc, L"Red", 0xFF0000);
    TextStyles::SetAttribute(source.doc, head, kSize, AttributeValue::Real(18.0));
    TextStyles::SetAttribute(source.doc, head, kFill, AttributeValue::Uid(red));
    // This UID points at a group and not at a swatch. Loading does not carry it over, as the count
    // of 0 below shows.
    TextStyles::SetAttribute(source.doc, head, kRef, AttributeValue::Uid(main));
    const UID body = TextStyles::CreateStyle(source.doc, source.Root(), L"Body");
    // The link crosses groups, from Body at the root to Head in Main, so loading has to find the
    // target's own Head for it.
    TextStyles::SetBasedOn(source.doc, body, head);
    TextStyles::SetAttribute(source.doc, body, kSize, AttributeValue::Real(10.0));
    // A marker on the source's root style: the target's root style must still be empty after
    // loading.
    TextStyles::SetAttribute(source.doc, TextStyles::GetDefaults(source.doc).root, kSize,
                             AttributeValue::Real(99.0));

    // The twin of the source's Body by full name. Its tracking value shows whether loading
    // replaces attributes or merges them.
    const UID targetBody = TextStyles::CreateStyle(target.doc, target.Root(), L"Body");
    TextStyles::SetAttribute(target.doc, targetBody, kTracking, AttributeValue::Int32(50));
    // Has no counterpart in the source, so loading must leave it and its link to Body alone.
    const UID old = TextStyles::CreateStyle(target.doc, target.Root(), L"Old");
    TextStyles::SetBasedOn(target.doc, old, targetBody);
    // Clears the setup steps from the history, so that the level counted next is a baseline for
    // the load alone.
    target.doc.GetUndoManager().clearUndoHistory();
    const int levels = target.doc.CountUndoLevels();

    TextStyles::LoadStyles(target.doc, source.doc, StyleKind::Paragraph);

    const UID loadedHead = TextStyles::FindByFullName(target.doc, std::wstring(L"Main") + kSep + L"Head");
    ASSERT_NE(loadedHead, kInvalidUID);
    const AttributeList headAttributes = TextStyles::GetAttributes(target.doc, loadedHead);
    EXPECT_EQ(headAttributes.at(kSize), AttributeValue::Real(18.0));
    const UID targetRed = Swatches::FindByName(target.doc, L"Red");
    ASSERT_NE(targetRed, kInvalidUID);
    EXPECT_EQ(Swatches::GetColour(target.doc, targetRed), 0xFF0000u);
    // UIDs belong to one document, so the source's value would be meaningless here. Loading makes
    // a swatch of the same name and colour and points the attribute at that.
    EXPECT_EQ(headAttributes.at(kFill), AttributeValue::Uid(targetRed));
    EXPECT_EQ(headAttributes.count(kRef), 0u);

    // The twin keeps its UID, which is why the link from Old still holds further down.
    EXPECT_EQ(TextStyles::FindByFullName(target.doc, L"Body"), targetBody);
    // Replaced, not merged: size 10 has come in and tracking 50 is gone.
    EXPECT_EQ(TextStyles::GetAttributes(target.doc, targetBody),
              (AttributeList{{kSize, AttributeValue::Real(10.0)}}));
    EXPECT_EQ(TextStyles::GetBasedOn(target.doc, targetBody), loadedHead);
    EXPECT_EQ(TextStyles::GetBasedOn(target.doc, old), targetBody);
    EXPECT_TRUE(TextStyles::GetAttributes(target.doc, TextStyles::GetDefaults(target.doc).root).empty());

    // Groups, styles, swatch and links together count as one level, so a single Undo removes Main
    // and Head and brings tracking 50 back.
    EXPECT_EQ(target.doc.CountUndoLevels(), levels + 1);
    target.doc.Undo();
    EXPECT_EQ(TextStyles::FindByFullName(target.doc, std::wstring(L"Main") + kSep + L"Head"), kInvalidUID);
    EXPECT_EQ(TextStyles::GetAttributes(target.doc, targetBody),
              (AttributeList{{kTracking, AttributeValue::Int32(50)}}));
}

TEST(StyleTree, LoadingBasedOnLinksThatRunTheOtherWayMakesNoLoop)
{
    StyleDoc source(L"source"), target(L"target");
    const UID a = TextStyles::CreateStyle(source.doc, source.Root(), L"A");
    const UID b = TextStyles::CreateStyle(source.doc, source.Root(), L"B");
    TextStyles::SetBasedOn(source.doc, b, a);
    const UID ta = TextStyles::CreateStyle(target.doc, target.Root(), L"A");
    const UID tb = TextStyles::CreateStyle(target.doc, target.Root(), L"B");
    // The target has A based on B, the source B based on A. Taking over just the source's link
    // would close the circle A, B, A.
    TextStyles::SetBasedOn(target.doc, ta, tb);

    TextStyles::LoadStyles(target.doc, source.doc, StyleKind::Paragraph);
    // A is based on nothing in the source, so its old link is cleared, and B can then be based on
    // A.
    EXPECT_EQ(TextStyles::GetBasedOn(target.doc, ta), kInvalidUID);
    EXPECT_EQ(TextStyles::GetBasedOn(target.doc, tb), ta);
}

TEST(StyleTree, NextStylesAreParagraphStylesAndTravelWithLoadingAndCopies)
{
    StyleDoc source(L"source"), target(L"target"), pasted(L"pasted");
    const UID head = TextStyles::CreateStyle(source.doc, source.Root(), L"Head");
    const UID body = TextStyles::CreateStyle(source.doc, source.Root(), L"Body");
    TextStyles::SetNextStyle(source.doc, head, body);
    // A style may be its own next style, unlike a based-on link, which must not lead back to
    // itself.
    TextStyles::SetNextStyle(source.doc, body, body);
    EXPECT_EQ(TextStyles::GetNextStyle(source.doc, head), body);
    TextStyles::EnsureDefaults(source.doc, StyleKind::Character);
    const UID emphasis = TextStyles::CreateStyle(
        source.doc, TextStyles::GetRootGroup(source.doc, StyleKind::Character), L"Emphasis");
    // A character style is refused at either end of the link, as the next style and as the style
    // that has one.
    EXPECT_THROW(TextStyles::SetNextStyle(source.doc, head, emphasis), HostError);
    EXPECT_THROW(TextStyles::SetNextStyle(source.doc, emphasis, head), HostError);

    // Loading: the next style names the target's style of the same full name, itself included.
    TextStyles::LoadStyles(target.doc, source.doc, StyleKind::Paragraph);
    const UID loadedHead = TextStyles::FindByFullName(target.doc, L"Head");
    const UID loadedBody = TextStyles::FindByFullName(target.doc, L"Body");
    EXPECT_EQ(TextStyles::GetNextStyle(target.doc, loadedHead), loadedBody);
    EXPECT_EQ(TextStyles::GetNextStyle(target.doc, loadedBody), loadedBody);

    // A copy brings the style's next style along.
    juce::ValueTree scrap("Scrap");
    // Only Head is asked for; Body has to come along because Head names it as its next style.
    ObjectCopier::AddReferences(source.doc, scrap, {head});
    ObjectCopier::ReferenceMap map(pasted.doc, scrap);
    // Takes the source's UID and gives the one that stands for it in the pasted document, which
    // had no Head or Body of its own.
    const UID pastedHead = map.Map(head);
    const UID pastedBody = TextStyles::GetNextStyle(pasted.doc, pastedHead);
    ASSERT_NE(pastedBody, kInvalidUID);
    EXPECT_EQ(TextStyles::GetName(pasted.doc, pastedBody), L"Body");
    // The link from Body to itself must lead to the pasted Body, without a second copy being made
    // for it.
    EXPECT_EQ(TextStyles::GetNextStyle(pasted.doc, pastedBody), pastedBody);
}
