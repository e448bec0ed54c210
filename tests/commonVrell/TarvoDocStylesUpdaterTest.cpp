// The comparison of a document's styles with its styles document: the styles it reports, the
// markers it leaves in the document's style names, the report, and the update that loads the
// styles document's styles first.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/orders/TarvoDocStylesUpdater.h"

#include "host/text/TextStyles.h"

using host::AttributeValue;
using host::StyleKind;
using host::TextStyles;
using host::UID;

namespace
{
// Compares pairs of styles in two documents, styles_ as the reference and target_ as the document
// under test. A test fills both, saves and closes the reference through SaveStyles(), and gives
// the path to an updater, which renames styles in target_: "!!!" in front of a modified style,
// "***" in front of one the reference lacks. The tests then read the names, the two flags and the
// report, which lists full names grouped by finding and kind. Edits of styles_ have to come before
// SaveStyles(), since the comparison reads the file.
constexpr uint32_t kSize = 0x10, kFill = 0x20, kFont = 0x30, kBold = 0x40, kTag = 0xC1A09;

class DocStylesTest : public KivraFixture
{
protected:
    // The document members are declared last in the class but are initialised before this body
    // runs. Both documents get the defaults, so the default styles have a twin and do not turn up
    // as obsolete.
    DocStylesTest()
    {
        TextStyles::EnsureDefaults(styles_, StyleKind::Paragraph);
        TextStyles::EnsureDefaults(styles_, StyleKind::Character);
        TextStyles::EnsureDefaults(target_, StyleKind::Paragraph);
        TextStyles::EnsureDefaults(target_, StyleKind::Character);
    }

    // Saves the styles document and closes it, as a downloaded one would be.
    std::wstring SaveStyles()
    {
        App().SaveDocumentAs(styles_, File("styles.tdoc"));
        // Closed after saving, so the updater has to open the file itself.
        App().CloseDocument(styles_);
        return Path("styles.tdoc");
    }
    // Without a group the style goes into the root group of its kind; with one, the group decides
    // and kind is not used.
    UID Style(host::Document& doc, const std::wstring& name, StyleKind kind = StyleKind::Paragraph,
              UID group = host::kInvalidUID)
    {
        return TextStyles::CreateStyle(
            doc, group == host::kInvalidUID ? TextStyles::GetRootGroup(doc, kind) : group, name);
    }
    // Both documents get the style with the attributes.
    std::pair<UID, UID> Twins(const std::wstring& name, const host::AttributeList& attributes = {},
                              StyleKind kind = StyleKind::Paragraph)
    {
        // The pair is the style in styles_ first, then its twin in target_. The two UIDs belong to
        // different documents and are not interchangeable.
        const UID s = Style(styles_, name, kind), t = Style(target_, name, kind);
        for (const auto& [attributeClass, value] : attributes)
        {
            TextStyles::SetAttribute(styles_, s, attributeClass, value);
            TextStyles::SetAttribute(target_, t, attributeClass, value);
        }
        return {s, t};
    }
    // Looks in target_ only, the document whose styles get the markers.
    std::wstring Name(UID style) { return TextStyles::GetName(target_, style); }
    TarvoDocStylesUpdater Updater() { return TarvoDocStylesUpdater({&target_, host::Database::kRootUID}); }

    // References to documents that App() opened. After SaveStyles() this one stands for a closed
    // document, so tests do not touch it again.
    host::Document& styles_ = App().NewDocument(L"styles");
    host::Document& target_ = App().NewDocument(L"layout");
};
} // namespace

TEST_F(DocStylesTest, AttributesDecideWhetherATwinIsModified)
{
    // The swatches differ in name and colour, so OnlyColour shows that a difference in the fill
    // alone does not count.
    const UID red = host::Swatches::CreateSwatch(styles_, L"Red", 0xFF0000);
    const UID blue = host::Swatches::CreateSwatch(target_, L"Blue", 0x0000FF);
    struct Case
    {
        const wchar_t* name;
        host::AttributeList reference, target;
        bool modified;
    };
    // Reals match within a tolerance that lies between 1e-9 and 1e-7. Integers match across
    // widths, Int16 700 with Int32 700, but a real 12 and an integer 12 differ in type and count
    // as modified. OtherClass has one attribute on each side, so equal counts are not enough: the
    // classes must match too. The kTag attribute is left out of the comparison, even when only the
    // document has it.
    const std::vector<Case> cases = {
        {L"Equal", {{kSize, AttributeValue::Real(12)}}, {{kSize, AttributeValue::Real(12)}}, false},
        {L"Near", {{kSize, AttributeValue::Real(12)}}, {{kSize, AttributeValue::Real(12 + 1e-9)}}, false},
        {L"Apart", {{kSize, AttributeValue::Real(12)}}, {{kSize, AttributeValue::Real(12 + 1e-7)}}, true},
        {L"OnlyColour", {{kFill, AttributeValue::Uid(red)}}, {{kFill, AttributeValue::Uid(blue)}}, false},
        {L"Integers", {{kBold, AttributeValue::Int16(700)}}, {{kBold, AttributeValue::Int32(700)}}, false},
        {L"OtherInteger", {{kBold, AttributeValue::Int32(700)}}, {{kBold, AttributeValue::Int32(400)}}, true},
        {L"Text",
         {{kFont, AttributeValue::Text(L"Minion")}},
         {{kFont, AttributeValue::Text(L"Myriad")}},
         true},
        {L"Types", {{kSize, AttributeValue::Real(12)}}, {{kSize, AttributeValue::Int32(12)}}, true},
        {L"Missing", {{kSize, AttributeValue::Real(12)}}, {}, true},
        {L"OtherClass", {{kSize, AttributeValue::Real(12)}}, {{kBold, AttributeValue::Real(12)}}, true},
        {L"OwnTagsDoNotCount", {}, {{kTag, AttributeValue::Int32(4)}}, false},
    };
    for (const Case& c : cases)
    {
        const UID s = Style(styles_, c.name), t = Style(target_, c.name);
        // Both twins share this attribute, so even Missing compares a list that is not empty.
        TextStyles::SetAttribute(styles_, s, 0x1, AttributeValue::Bool(true));
        TextStyles::SetAttribute(target_, t, 0x1, AttributeValue::Bool(true));
        for (const auto& [attributeClass, value] : c.reference)
            TextStyles::SetAttribute(styles_, s, attributeClass, value);
        for (const auto& [attributeClass, value] : c.target)
            TextStyles::SetAttribute(target_, t, attributeClass, value);
    }
    TarvoDocStylesUpdater updater = Updater();
    // SaveStyles() runs while the arguments are evaluated, so the file holds all the styles made
    // above before the comparison starts.
    updater.CompareWithStylesDocument(SaveStyles(), true);

    EXPECT_TRUE(updater.HasModifiedStyles());
    // Each style in target_ has a twin of the same name, so none is obsolete.
    EXPECT_FALSE(updater.HasObsoleteStyles());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.name));
        const std::wstring expected = (c.modified ? std::wstring(L"!!!") : std::wstring()) + c.name;
        EXPECT_NE(TextStyles::FindStyle(target_, expected), host::kInvalidUID);
    }
    // The report follows the order in which the styles were made and gives names without the
    // marker, although the styles are already renamed by now.
    EXPECT_EQ(updater.BuildReport(), L"Modifyed paragraph styles:\n    Apart\n    OtherInteger\n    Text\n"
                                     L"    Types\n    Missing\n    OtherClass\n");
}

TEST_F(DocStylesTest, BasedOnStylesAreComparedByFullNameAlongTheChain)
{
    const auto [sBase, tBase] = Twins(L"Base", {{kSize, AttributeValue::Real(10)}});
    const auto [sInherits, tInherits] = Twins(L"Inherits");
    // Each style is based on its own document's Base. The comparison goes by the base's name, so
    // the two count as equal.
    TextStyles::SetBasedOn(styles_, sInherits, sBase);
    TextStyles::SetBasedOn(target_, tInherits, tBase);
    // The same own attributes, but the base differs: the inherited size tells them apart.
    const auto [sOther, tOther] = Twins(L"Other");
    TextStyles::SetBasedOn(styles_, sOther, sBase);
    TextStyles::SetBasedOn(target_, tOther, TextStyles::GetDefaults(target_).basic);
    const auto [sLone, tLone] = Twins(L"Lone");
    // Only the reference gets a base here; the twin's is left as CreateStyle made it, and that
    // counts as modified.
    TextStyles::SetBasedOn(styles_, sLone, sBase);

    TarvoDocStylesUpdater updater = Updater();
    updater.CompareWithStylesDocument(SaveStyles(), true);
    EXPECT_EQ(Name(tInherits), L"Inherits");
    EXPECT_EQ(Name(tOther), L"!!!Other");
    EXPECT_EQ(Name(tLone), L"!!!Lone");
}

TEST_F(DocStylesTest, NextStylesOfParagraphStylesAreComparedByFullName)
{
    const auto [sBody, tBody] = Twins(L"Body");
    const auto [sHead, tHead] = Twins(L"Head");
    // Equal but for the next style: Body against Head.
    const auto [sTitle, tTitle] = Twins(L"Title");
    TextStyles::SetNextStyle(styles_, sTitle, sBody);
    TextStyles::SetNextStyle(target_, tTitle, tHead);
    // The same next style by name, in each document.
    const auto [sLead, tLead] = Twins(L"Lead");
    TextStyles::SetNextStyle(styles_, sLead, sBody);
    TextStyles::SetNextStyle(target_, tLead, tBody);
    // A next style on one side only.
    const auto [sKicker, tKicker] = Twins(L"Kicker");
    // Kicker follows itself in the reference, while its twin is given no next style.
    TextStyles::SetNextStyle(styles_, sKicker, sKicker);

    TarvoDocStylesUpdater updater = Updater();
    updater.CompareWithStylesDocument(SaveStyles(), true);
    EXPECT_TRUE(updater.HasModifiedStyles());
    EXPECT_EQ(Name(tTitle), L"!!!Title");
    EXPECT_EQ(Name(tLead), L"Lead");
    EXPECT_EQ(Name(tKicker), L"!!!Kicker");
    // Body and Head are missing from the list: being another style's next style does not make a
    // style modified.
    EXPECT_EQ(updater.BuildReport(), L"Modifyed paragraph styles:\n    Title\n    Kicker\n");
}

TEST_F(DocStylesTest, ObsoleteStylesGroupsAndMarkersFollowTheStylesDocument)
{
    // A group of the same name in both documents, so that "Main | Head" is the full name on either
    // side and the two styles pair up.
    const UID sMain = TextStyles::CreateGroup(styles_, TextStyles::GetRootGroup(styles_), L"Main");
    const UID tMain = TextStyles::CreateGroup(target_, TextStyles::GetRootGroup(target_), L"Main");
    Style(styles_, L"Head", StyleKind::Paragraph, sMain);
    const UID head = Style(target_, L"Head", StyleKind::Paragraph, tMain);
    // Only the document's Head has a size, which makes it modified.
    TextStyles::SetAttribute(target_, head, kSize, AttributeValue::Real(30));
    // Only in the styles document: a group and a style, neither reported.
    const UID onlyThere = TextStyles::CreateGroup(styles_, TextStyles::GetRootGroup(styles_), L"Extra");
    Style(styles_, L"Inside", StyleKind::Paragraph, onlyThere);
    Style(styles_, L"New");
    // Only in the document: a group whose styles all become obsolete.
    const UID tOld = TextStyles::CreateGroup(target_, TextStyles::GetRootGroup(target_), L"Old");
    const UID oldA = Style(target_, L"A", StyleKind::Paragraph, tOld);
    const UID gone = Style(target_, L"Gone");
    // A marker left by an earlier comparison goes when the twin is equal.
    Style(styles_, L"Body");
    // The old marker is taken off before the lookup, so this style pairs with the reference's Body
    // and is not taken for an obsolete one.
    const UID body = Style(target_, L"***Body");
    // The marked name is taken in the group: the style keeps its name.
    const UID clash = Style(target_, L"Clash");
    // It works both ways: taking the marker off this style would give Clash, which is taken as
    // well. Both keep their names and both are reported, this one with its marker.
    Style(target_, L"***Clash");
    // Reported as obsolete like the others, but this name never gets a marker.
    const UID normal = Style(target_, L"NormalParagraphStyle");
    // A character style, to fill the report's separate section for that kind.
    const UID plain = Style(target_, L"Plain", StyleKind::Character);

    TarvoDocStylesUpdater updater = Updater();
    updater.CompareWithStylesDocument(SaveStyles(), true);

    EXPECT_TRUE(updater.HasObsoleteStyles());
    EXPECT_TRUE(updater.HasModifiedStyles());
    EXPECT_EQ(Name(head), L"!!!Head");
    EXPECT_EQ(Name(oldA), L"***A");
    EXPECT_EQ(Name(gone), L"***Gone");
    EXPECT_EQ(Name(body), L"Body");
    EXPECT_EQ(Name(clash), L"Clash");
    EXPECT_EQ(Name(normal), L"NormalParagraphStyle");
    EXPECT_EQ(Name(plain), L"***Plain");
    // The comparison only marks styles; it does not bring the reference's New into the document.
    EXPECT_EQ(TextStyles::FindByFullName(target_, L"New"), host::kInvalidUID);
    // Obsolete styles come before modified ones, and paragraph styles before character styles.
    // Full names join group and style with " | ".
    EXPECT_EQ(updater.BuildReport(),
              L"Obsolete paragraph styles:\n"
              L"    Old | A\n    Gone\n    Clash\n    ***Clash\n    NormalParagraphStyle\n"
              L"Obsolete character styles:\n    Plain\n"
              L"Modifyed paragraph styles:\n    Main | Head\n");
    // The styles document was opened only for the comparison.
    EXPECT_EQ(App().FindDocument(File("styles.tdoc")), nullptr);

    // A second comparison clears the markers first and sets them again.
    TarvoDocStylesUpdater again = Updater();
    // Uses the file saved above, since styles_ is closed. The last argument is false this time and
    // the outcome is the same.
    again.CompareWithStylesDocument(Path("styles.tdoc"), false);
    // One marker, not "!!!!!!Head": a repeated comparison does not pile them up.
    EXPECT_EQ(Name(head), L"!!!Head");
    EXPECT_EQ(Name(gone), L"***Gone");
    EXPECT_EQ(again.BuildReport(), updater.BuildReport());
}

TEST_F(DocStylesTest, AStylesDocumentThatDoesNotOpenReportsNothing)
{
    // Carries a marker from the start, to show that markers are cleared only once the styles
    // document has opened.
    const UID gone = Style(target_, L"***Gone");
    File("broken.tdoc").replaceWithText("not a document");
    // One file exists but is not a document, the other does not exist. Both must end the same way,
    // with no flag set and an empty report.
    for (const std::wstring& path : {Path("broken.tdoc"), Path("missing.tdoc")})
    {
        TarvoDocStylesUpdater updater = Updater();
        updater.CompareWithStylesDocument(path, true);
        EXPECT_FALSE(updater.HasObsoleteStyles());
        EXPECT_FALSE(updater.HasModifiedStyles());
        EXPECT_EQ(updater.BuildReport(), L"");
        EXPECT_EQ(Name(gone), L"***Gone");
    }
}

TEST_F(DocStylesTest, AStylesDocumentTheUserHasOpenStaysOpen)
{
    Twins(L"Body", {{kSize, AttributeValue::Real(10)}});
    // Saved but left open, unlike in SaveStyles(), so the updater meets a document that is already
    // loaded.
    App().SaveDocumentAs(styles_, File("styles.tdoc"));
    // Made after the save, so it exists only in the open document. Closing and reopening the file
    // would lose it, which the check by name below would show.
    const UID unsaved = Style(styles_, L"Unsaved");

    TarvoDocStylesUpdater updater = Updater();
    updater.CompareWithStylesDocument(Path("styles.tdoc"), true);
    // Compares addresses: it must be the same document object, not a second one opened from the
    // same path. The name check after it relies on that.
    ASSERT_EQ(App().FindDocument(File("styles.tdoc")), &styles_);
    EXPECT_EQ(TextStyles::GetName(styles_, unsaved), L"Unsaved");
    EXPECT_FALSE(updater.HasModifiedStyles());
}

TEST_F(DocStylesTest, TheUpdateLoadsTheStylesThenComparesOneUndoStep)
{
    const UID sMain = TextStyles::CreateGroup(styles_, TextStyles::GetRootGroup(styles_), L"Main");
    const UID sHead = Style(styles_, L"Head", StyleKind::Paragraph, sMain);
    TextStyles::SetAttribute(styles_, sHead, kSize, AttributeValue::Real(24));
    const auto [sBody, tBody] = Twins(L"Body", {{kSize, AttributeValue::Real(10)}});
    // Head exists only in the reference and points to a style there, so loading it has to
    // translate the link to the document's own Body.
    TextStyles::SetNextStyle(styles_, sHead, sBody);
    // Body starts with size 11 against the reference's 10 and with an old marker. The update must
    // still recognise it, overwrite the size and leave the plain name.
    TextStyles::SetAttribute(target_, tBody, kSize, AttributeValue::Real(11));
    TextStyles::Rename(target_, tBody, L"!!!Body");
    // Known only to the document: the update keeps it, and the comparison afterwards marks it as
    // obsolete.
    const UID mine = Style(target_, L"Mine");
    const UID emphasis = Twins(L"Emphasis", {{kBold, AttributeValue::Int32(1)}}, StyleKind::Character).second;
    TextStyles::SetAttribute(target_, emphasis, kBold, AttributeValue::Int32(0));
    // Drops the steps recorded while setting up, so that the count at the end covers the update
    // alone.
    target_.GetUndoManager().clearUndoHistory();

    TarvoDocStylesUpdater updater = Updater();
    updater.UpdateDocumentStyles(SaveStyles(), true);

    // Loading has already made the twins equal, so the comparison that follows finds no modified
    // style, only the obsolete one.
    EXPECT_FALSE(updater.HasModifiedStyles());
    EXPECT_TRUE(updater.HasObsoleteStyles());
    EXPECT_EQ(Name(tBody), L"Body");
    EXPECT_EQ(TextStyles::GetAttributes(target_, tBody).at(kSize), AttributeValue::Real(10));
    EXPECT_EQ(TextStyles::GetIntAttribute(target_, emphasis, kBold), 1);
    // The group Main did not exist in target_ either; finding the style by its full name shows
    // that both were created.
    const UID head = TextStyles::FindByFullName(target_, std::wstring(L"Main") +
                                                             TextStyles::kStyleGroupSeparator + L"Head");
    ASSERT_NE(head, host::kInvalidUID);
    EXPECT_EQ(TextStyles::GetAttributes(target_, head).at(kSize), AttributeValue::Real(24));
    // The link leads to tBody, the UID from before the update, so Body was changed in place and
    // not replaced by a new style.
    EXPECT_EQ(TextStyles::GetNextStyle(target_, head), tBody);
    EXPECT_EQ(Name(mine), L"***Mine");
    EXPECT_EQ(updater.BuildReport(), L"Obsolete paragraph styles:\n    Mine\n");

    // Loading and marking share one step: a single Undo brings back both the old "!!!Body" and the
    // unmarked Mine.
    EXPECT_EQ(target_.CountUndoLevels(), 1);
    target_.Undo();
    EXPECT_EQ(Name(tBody), L"!!!Body");
    EXPECT_EQ(Name(mine), L"Mine");
}
