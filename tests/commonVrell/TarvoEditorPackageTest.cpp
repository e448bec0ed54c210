// The editor package of a layout document: its entries in order, the document, layout and
// content files, previews and embedded files, and what a package that cannot be written leaves.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "common/TextConversions.h"
#include "host/model/Links.h"
#include "host/text/Tables.h"

#include <archive.h>
#include <archive_entry.h>
#include <gmock/gmock.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include <filesystem>
#include <regex>

using testing::HasSubstr;
using testing::Not;

namespace
{
namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every entry of the archive, in order.
Entries ReadPackage(const std::wstring& path)
{
    // A file that cannot be opened gives an empty list, which then fails the caller's comparison
    // of entries. The reader is freed on that path too.
    Entries entries;
    archive* reader = archive_read_new();
    archive_read_support_filter_all(reader);
    archive_read_support_format_all(reader);
    if (archive_read_open_filename(reader, WideToUtf8(path).c_str(), 65536) != ARCHIVE_OK)
    {
        archive_read_free(reader);
        return entries;
    }
    archive_entry* entry = nullptr;
    // Any status other than ARCHIVE_OK ends the loop, the end of the archive as well as an error,
    // so a damaged package shows up as missing entries.
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
    {
        // The buffer takes its size from the entry's header before the data is read. An empty
        // entry skips the read but keeps its place in the list.
        std::string bytes(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
        if (!bytes.empty())
            archive_read_data(reader, bytes.data(), bytes.size());
        // The name is copied into the list at once, because the next header read reuses the entry.
        entries.emplace_back(archive_entry_pathname(entry), bytes);
    }
    archive_read_free(reader);
    return entries;
}

bool IsWellFormed(const std::string& xml)
{
    xercesc::XercesDOMParser parser;
    // HandlerBase throws on a fatal error and ignores the lesser ones. Malformed XML therefore
    // ends in the catch below, and the parser's error count covers errors that did not throw.
    xercesc::HandlerBase errors;
    parser.setErrorHandler(&errors);
    // The source reads the caller's bytes in place without copying them, so the string must
    // outlive the parse.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(),
                                            "entry");
    try
    {
        parser.parse(source);
    }
    catch (...)
    {
        return false;
    }
    return parser.getErrorCount() == 0 && parser.getDocument() != nullptr;
}

// Nodes 2 and 3 get a text and an image in the layout. Node 4 has no frame, so its text must pass
// into the content file as it is, with the ampersand still escaped.
constexpr const char* kTextEI =
    R"(<Doc nodeid="1" lastid="4"><P nodeid="2" nodeType="text"/>)"
    R"(<IMG nodeid="3" nodeType="image"/><N nodeid="4" nodeType="manual">A&amp;B</N></Doc>)";

// The fixture lays out three EIs that take different ways through the writer: 40 has text and a
// picture, 41 is an image EI, and 42 is known to the document but has neither a frame nor a
// content record. The tests write the package to a folder of its own and read it back with
// libarchive.
class editor_package : public KivraFixture
{
protected:
    editor_package() : doc_(NewServerDocument(L"pkg", 2, 70))
    {
        host::Document& d = D();
        doc_.SetVersion(3);
        // The ids run on across the spreads: the two pages of the first spread get 11 and 12,
        // those of the second 13 and 14. The expected firstpageid of 13 and the second page's id
        // of 12 depend on this order.
        int32_t pageId = 11;
        for (host::UID spread : d.GetSpreads())
        {
            d.AddPage(spread, {400, 0, 400, 600});
            for (host::UID page : d.GetPages(spread))
                NorlaVrellPageData(VrellPage(&d, page)).SetPageId(pageId++);
        }
        doc_.SetEIInfo(40, 40, 11, true, true);
        doc_.SetEIInfo(41, 41, 11, true, true);
        doc_.SetEIInfo(42, 42, 11, true, true);
        EXPECT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 40, kTextEI));
        EXPECT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 41, R"(<Doc nodeid="1" lastid="1"/>)"));
        // The type is changed on the session's own record, which is then released. The 1 set here
        // is the type written for EI 41 in document.xml.
        ContentRecord* imageEI = tarvo_.ContentManager().GetContentRecord(6, 41, 1, 0);
        imageEI->SetEntityType(1);
        ReleaseContentRecord(imageEI);

        // EI 40: a text threaded over two frames, tagged with node 2, and a tagged image.
        const host::UID spread = d.GetSpreads().front();
        // The text is ten characters long, 4 + 1 + 5 with the carriage return, so the tag from 0
        // to 10 covers all of it. The return is there to test how the content file writes it.
        first_ = host::TextStories::CreateTextFrame(d, spread, d.GetLayers().front(), {10, 10, 200, 100},
                                                    u"Hola\rmundo");
        const host::UID second =
            host::TextStories::CreateTextFrame(d, spread, d.GetLayers().front(), {10, 200, 200, 100}, u"");
        // The frames are linked before the text is tagged, and both are then given to EI 40. Only
        // the threading can make the layout file show one box for them.
        host::TextStories::LinkFrames(d, first_, second);
        // The triple names kind 6, EI 40 and node 2, the same three values that Graphic sets one
        // by one on a picture's frame.
        Tag({&d, host::TextStories::GetStory(d, first_)}, 0, 10, {6, 40, 2});
        for (host::UID frame : {first_, second})
            KivraPageItem(&d, frame).SetEIId(40);
        // The picture is 50 by 40 while its frame is 80 by 60, so the preview sizes in the content
        // file show which of the two was used.
        image_ = Graphic({300, 10, 80, 60}, 40, 3, WritePng("foto.png", 50, 40, juce::Colours::red));
        // EI 41: an image EI; EI 42 has no content record.
        Graphic({300, 300, 80, 60}, 41, 0, WritePng("otra.png", 20, 20, juce::Colours::blue));
    }

    // The result is dereferenced directly, so doc_ has to be open on a host document whenever this
    // is called.
    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    host::UID Graphic(const host::Bounds& bounds, int32_t eiId, int32_t nodeId, const juce::File& png)
    {
        const host::UID frame = D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), bounds,
                                                host::FrameContent::Graphic);
        host::Links::PlaceFile(D(), frame, png);
        KivraPageItem item(&D(), frame);
        item.SetEIId(eiId);
        // A node id of 0 leaves the frame untagged: it belongs to the EI without standing for any
        // node of its content, as with the picture of EI 41.
        if (nodeId != 0)
        {
            item.SetTagObjectType(6);
            item.SetTagObjectId(eiId);
            item.SetTagIndex(nodeId);
        }
        return frame;
    }
    // The writer gets a folder apart from the pictures, which lie one level up. A listing of it
    // shows just what the writer left behind.
    std::wstring Temp() const { return Path("Temp"); }
    // The entry names, previews named by their folder only.
    static std::vector<std::string> Names(const Entries& entries)
    {
        // The part of a preview's name after the folder is dropped, which lets the whole list be
        // compared with a fixed one while still checking how many previews there are and where
        // they stand.
        std::vector<std::string> names;
        for (const auto& [name, bytes] : entries)
            names.push_back(name.starts_with("previews/") ? "previews/*" : name);
        return names;
    }
    // The result refers into the list given, or to a static empty string when the name is not
    // found, so a missing entry fails the check for its text. Callers that pass a temporary list
    // must copy the result in the same statement, as the tests here do.
    static const std::string& Entry(const Entries& entries, const std::string& name)
    {
        static const std::string none;
        for (const auto& [entry, bytes] : entries)
            if (entry == name)
                return bytes;
        return none;
    }

    KivraDocument doc_;
    host::UID first_ = host::kInvalidUID;
    host::UID image_ = host::kInvalidUID;
};
} // namespace

TEST_F(editor_package, EntriesComeInOrderAndEveryXmlEntryParses)
{
    TarvoContentManagerUtil writer(doc_, 777, Temp());
    ASSERT_TRUE(writer.GenerateEditorFileDocument());
    // The file name has 36 characters of hex digits and hyphens, the length of a UUID in text
    // form.
    EXPECT_THAT(WideToUtf8(writer.GetPackagePath()), testing::MatchesRegex(".*/Temp/[0-9a-f-]{36}\\.tarvoe"));
    const Entries entries = ReadPackage(writer.GetPackagePath());
    // The document file leads, and each EI follows as its layout, its previews, its embedded files
    // and its content. EI 42 has no picture and so just the two XML entries.
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{"document.xml", "LAY-40.xml", "previews/*", "embedded/foto.png",
                                        "EI-40.xml", "LAY-41.xml", "previews/*", "embedded/otra.png",
                                        "EI-41.xml", "LAY-42.xml", "EI-42.xml"}));
    for (const auto& [name, bytes] : entries)
        if (name.ends_with(".xml"))
            EXPECT_TRUE(IsWellFormed(bytes)) << name;
    // The embedded picture must be as large as the file on disk, which rules out a shortened copy.
    EXPECT_EQ(Entry(entries, "embedded/foto.png").size(), fs::file_size(WideToPath(Path("foto.png"))));
    std::vector<fs::path> left;
    for (const auto& file : fs::directory_iterator(WideToPath(Temp())))
        left.push_back(file.path());
    EXPECT_EQ(left, std::vector<fs::path>{WideToPath(writer.GetPackagePath())})
        << "previews are removed once packed";
}

TEST_F(editor_package, TheDocumentFileNamesSpreadsPagesAndEIFiles)
{
    // The 777 given to the writer comes out as docid, while relateddocid 70 and version 3 come
    // from the document. The two ids must not be mixed up.
    TarvoContentManagerUtil writer(doc_, 777, Temp());
    ASSERT_TRUE(writer.GenerateEditorFileDocument());
    const std::string document = Entry(ReadPackage(writer.GetPackagePath()), "document.xml");
    // The expected texts span several neighbouring attributes, so they also fix the order in which
    // attributes are written, with capital letters before small ones.
    EXPECT_THAT(document, HasSubstr(R"(<TarvoEiDoc LastTextFlowId="0" auxid="0" ceid="0" docid="777")"));
    EXPECT_THAT(document, HasSubstr(R"(firstpageid="13")")) << "page 0 of the last spread";
    EXPECT_THAT(document, HasSubstr(R"(relateddocid="70" version="3")"));
    EXPECT_THAT(document,
                HasSubstr(R"(<PAGE height="600.000000" id="12" idei="0" width="400.000000" x="400.000000")"));
    // EIs 41 and 42 were registered with the same values apart from their ids. The page 11 and
    // type 1 of EI 41 against the zeros of EI 42 therefore come from its frame and content record.
    EXPECT_THAT(
        document,
        HasSubstr(
            R"(<EIFILE CONTENT="EI-41.xml" LAYOUT="LAY-41.xml" contentid="0" idei="41" pageid="11" type="1"/>)"));
    EXPECT_THAT(
        document,
        HasSubstr(
            R"(<EIFILE CONTENT="EI-42.xml" LAYOUT="LAY-42.xml" contentid="0" idei="42" pageid="0" type="0"/>)"));
}

TEST_F(editor_package, LayoutAndContentFiles)
{
    TarvoContentManagerUtil writer(doc_, 0, Temp());
    ASSERT_TRUE(writer.GenerateEditorFileDocument());
    const Entries entries = ReadPackage(writer.GetPackagePath());
    const std::string layout = Entry(entries, "LAY-40.xml");
    const std::string content = Entry(entries, "EI-40.xml");
    // The space after the tag name limits the count to opening tags with attributes. The
    // expressions are named variables because a regex iterator keeps a pointer to its expression.
    const std::regex textbox("<TEXTBOX "), textflow("<TEXTFLOW ");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(layout.begin(), layout.end(), textbox), std::sregex_iterator()), 1)
        << "a threaded frame is one box";
    EXPECT_EQ(
        std::distance(std::sregex_iterator(layout.begin(), layout.end(), textflow), std::sregex_iterator()),
        1);
    EXPECT_THAT(layout, HasSubstr(R"(<NODE id="2"/>)"));
    EXPECT_THAT(layout, HasSubstr(R"(<IMAGEBOX fitimage="false" height="60.000000" id=")"));
    // EI 41 does have a picture frame on the spread, yet its layout element stays empty. The
    // picture is described in its content file instead.
    EXPECT_THAT(Entry(entries, "LAY-41.xml"), HasSubstr(R"(<LAYOUT idei="41"/>)"))
        << "an image EI has no boxes";
    EXPECT_THAT(Entry(entries, "EI-41.xml"), HasSubstr("<CONTENT><norlaimage><GRAPHIC "));
    EXPECT_THAT(Entry(entries, "EI-42.xml"), HasSubstr(R"(<CONTENT lastid="0"/>)")) << "no content record";

    // An XML parser turns a raw carriage return into a line feed, so the return survives reading
    // only as a character reference.
    EXPECT_THAT(content, HasSubstr("&#xD;")) << "a CR of the text";
    EXPECT_THAT(content, Not(HasSubstr("\r")));
    EXPECT_THAT(content, HasSubstr(R"(nodeid="4">A&amp;B</N>)"));
    EXPECT_THAT(content, HasSubstr(R"(preview=")"));
    EXPECT_THAT(content, HasSubstr(R"(embedded-name="foto.png")"));
    // These are the picture's 50 by 40 pixels, not the 80 by 60 of the frame.
    EXPECT_THAT(content, HasSubstr(R"(previewheight="40" previewwidth="50")"));
    EXPECT_GT(doc_.GetLastTextFlowId(), 0) << "the text flow's id reaches the document";
}

// An inline formula of the EI's text whose MathML declares an internal entity: its content file
// holds the entity's text where it was referred to (it held "&e;" without the declaration, which
// neither the server nor the merge could read), and the package merges.
TEST_F(editor_package, AFormulasInternalEntityIsWrittenAsItsTextAndThePackageMerges)
{
    const host::UID story = host::TextStories::GetStory(D(), first_);
    // The formula goes in at position 2, inside the range tagged with node 2, so it becomes part
    // of EI 40's text.
    const host::UID formula =
        host::TextStories::CreateInlineFrame(D(), story, 2, {0, 0, 30, 20}, host::FrameContent::Graphic);
    KivraPageItem(&D(), formula).SetIsFormula(true);
    KivraPageItem(&D(), formula).SetMathML(R"(<!DOCTYPE math [<!ENTITY e "x">]><math><mi>&e;</mi></math>)");
    TarvoContentManagerUtil writer(doc_, 0, Temp());
    ASSERT_TRUE(writer.GenerateEditorFileDocument());
    const std::string content = Entry(ReadPackage(writer.GetPackagePath()), "EI-40.xml");
    // The reference is replaced by its text and the declaration is not needed any more. A
    // reference left without its declaration would be a fatal error to the parser, which the check
    // below would catch.
    EXPECT_THAT(content, HasSubstr("<math><mi>x</mi></math>"));
    EXPECT_THAT(content, Not(HasSubstr("&e;")));
    EXPECT_TRUE(IsWellFormed(content));

    // Nothing is left out and no id map is set, so other EIs of the package may be merged as well.
    // That is why the loop below looks for 40 among all the merges.
    TarvoContentManagerUtil merge(doc_, 0);
    EXPECT_NO_THROW(merge.MakeMerge(writer.GetPackagePath()));
    bool merged40 = false;
    for (const auto& call : tarvo_.MergePlacer().GetMerges())
        merged40 = merged40 || call.targetEI == 40;
    EXPECT_TRUE(merged40);
}

TEST_F(editor_package, APreviewNameThatLeavesTheFolderWritesNothing)
{
    // A graphic in a table cell of the EI's text keeps the preview name its item data holds.
    const host::UID story = host::TextStories::GetStory(D(), first_);
    // The table stands at position 10, the end of the ten-character text, and has a single cell.
    const host::UID table = host::Tables::CreateTable(D(), story, 10, 1, 1);
    const host::UID cell =
        host::Tables::MakeGraphicCell(D(), host::Tables::GetCellAt(D(), table, 0, 0), {0, 0, 80, 60});
    host::Links::PlaceFile(D(), cell, WritePng("celda.png", 30, 20, juce::Colours::green));
    struct Case
    {
        const wchar_t* name;
        // These are the entries up to and including LAY-40.xml. The cell's preview comes before
        // the layout file, so its presence or absence shows in this short list.
        std::vector<std::string> leading;
    };
    const Case cases[] = {
        {L"celda-prev.png", {"document.xml", "previews/celda-prev.png", "LAY-40.xml"}},
        {L"../x.png", {"document.xml", "LAY-40.xml"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.name));
        // Both cases use the same cell and overwrite its preview name, and each has a writer of
        // its own.
        KivraPageItem(&D(), cell).SetPreviewName(c.name);
        TarvoContentManagerUtil writer(doc_, 0, Temp());
        // A name that is not accepted only drops the preview: the package is still written, and
        // its layout file follows directly after document.xml.
        ASSERT_TRUE(writer.GenerateEditorFileDocument());
        const Entries entries = ReadPackage(writer.GetPackagePath());
        std::vector<std::string> leading;
        for (const auto& [name, bytes] : entries)
        {
            leading.push_back(name);
            // The entries after the layout include a preview with a generated name, so the
            // comparison stops here.
            if (name == "LAY-40.xml")
                break;
        }
        EXPECT_EQ(leading, c.leading);
        // Seen from the Temp folder, ../x.png is this path, and no file may have appeared there.
        EXPECT_FALSE(fs::exists(WideToPath(Path("x.png"))));
    }
}

TEST_F(editor_package, AnUnwritableTempFolderGivesFalseNoFileAndNoCounterChange)
{
    // A plain file stands where a folder is needed, so creating Temp below it fails whatever
    // rights the test runs with.
    ASSERT_TRUE(File("blocked").replaceWithText("a file where the folder should be"));
    const int32_t flows = doc_.GetLastTextFlowId();
    TarvoContentManagerUtil writer(doc_, 0, Path("blocked") + L"/Temp");
    EXPECT_FALSE(writer.GenerateEditorFileDocument());
    // The package path can be asked for after a failure too, and no partly written file remains
    // there.
    EXPECT_FALSE(fs::exists(WideToPath(writer.GetPackagePath())));
    // A successful run moves this counter on, as the layout test checks. A failed one must leave
    // it as it was read before.
    EXPECT_EQ(doc_.GetLastTextFlowId(), flows);
}
