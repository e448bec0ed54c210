/*
 * Exercises the archive writer and reader, the parser input built on them, the output target that
 * escapes line breaks and the attribute readers. The fixture starts the XML library and makes a
 * temporary folder, then a package written there is checked from two sides: by the gzip and tar
 * tools, and by reading it back. Parsing goes through ParseEntry, which opens one entry as an
 * input source, runs the DOM parser on it and gathers the errors as text. Other tests write their
 * own archives with repeated, oversized, numerous, linked or climbing entries. Writers are closed
 * before a reader opens the same path, since the archive is complete only after Close.
 */
#include "common/NorlaXMLChConv.h"
#include "common/SafeXmlParser.h"
#include "common/TarvoCompression.h"
#include "common/TarvoXercesMemBufFormatTarget.h"
#include "common/TextConversions.h"
#include "common/XercesArchiveInputSource.h"
#include "common/XercesArchiveInputStream.h"
#include "common/XmlValueReaders.h"
#include "tests/common/FoundationTestHelpers.h"
#include "tests/support/TempFolder.h"

#include <memory>
#include <regex>
#include <sstream>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLException.hpp>

namespace fs = std::filesystem;
using namespace xercesc;

namespace
{
// The values are chosen for the attribute tests: version has spaces around 42, scale is a fraction
// and bad starts with a digit but is no number. The two escaped bytes are the UTF-8 form of
// U+00F1, so the text also checks decoding.
const std::string kDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<TarvoEiDoc version=\" 42 \" scale=\"1.5\" bad=\"4x\">"
                              "<EI id=\"7\">Texto \xC3\xB1</EI></TarvoEiDoc>";

// The converter is a temporary that lives until the end of the full expression, so the wide string
// copies its text before the converter goes away.
std::string Utf8(const XMLCh* text)
{
    return WideToUtf8(std::wstring(NorlaXMLChConv(text).GetWide()));
}

// Gives repeatable binary data: 3, 10, 17 and so on, each byte 7 more than the last, modulo 256.
// As 7 is odd, all 256 values occur before the run repeats, zero bytes and line breaks included,
// so a text conversion or a cut at a zero would show.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Collects parser errors instead of printing them.
class CollectingErrorHandler : public HandlerBase
{
public:
    // Recorded and not thrown, so the parser may carry on and report more. Warnings are not
    // overridden and leave no trace in the messages.
    void error(const SAXParseException& e) override { Keep(e); }
    // The base class throws here; this override replaces that, so a fatal error reaches the test
    // as text and not as an exception.
    void fatalError(const SAXParseException& e) override { Keep(e); }
    std::string messages;

private:
    void Keep(const SAXParseException& e) { messages += Utf8(e.getMessage()) + "\n"; }
};

// Keeps the parser together with the document it made. The parser owns the document, so the raw
// pointer is good only while this result lives, and the result has to be gone before the XML
// library is terminated.
struct ParseResult
{
    // Owns the document below; resetting it or parsing again would leave that pointer dangling.
    std::unique_ptr<XercesDOMParser> parser;
    std::string errors;
    // Stays null when anything at all was reported, even if the parser built a partial tree.
    DOMDocument* document = nullptr;
};

// Parses one entry straight from the archive, with no extracted copy in between. Failures arrive
// by two routes, the error handler and a thrown XMLException, and both end in the same string, so
// a caller has just errors to look at. An empty string means that the document can be used.
ParseResult ParseEntry(const fs::path& archive, const std::wstring& entry)
{
    ParseResult result;
    result.parser = std::make_unique<XercesDOMParser>();
    // Has to come before parse, as the settings govern how that call treats DTDs and external
    // entities.
    ApplySafeParserSettings(*result.parser);
    CollectingErrorHandler handler;
    result.parser->setErrorHandler(&handler);
    try
    {
        XercesArchiveInputSource source(archive.wstring(), entry);
        result.parser->parse(source);
    }
    catch (const XMLException& e)
    {
        handler.messages += Utf8(e.getMessage());
    }
    // The handler is a local while the parser is returned to the caller, so the parser must let go
    // of it here or it would keep a pointer to a destroyed object.
    result.parser->setErrorHandler(nullptr);
    result.errors = handler.messages;
    if (result.errors.empty())
        result.document = result.parser->getDocument();
    return result;
}

// The test body's locals, parse results among them, are destroyed before the fixture's members.
// That order keeps the XML library running until the last parser and document are gone.
class ArchiveTest : public testing::Test
{
protected:
    // Declared first, so it is built before the folder and destroyed after it.
    XercesScope xerces;
    TempFolder folder;

    // Writes the package the content entities make: XML documents, then previews.
    fs::path WritePackage()
    {
        const fs::path path = folder / "Temp" / "package.tarvoe";
        TarvoCompression package(path.wstring());
        EXPECT_TRUE(package.OpenForWrite());
        EXPECT_TRUE(package.AddEntry(L"document.xml", kDocument.data(), kDocument.size()));
        // 13 bytes long, the size that the listing test expects for this entry; change both
        // together.
        const std::string lay = "<LAY id=\"7\"/>";
        EXPECT_TRUE(package.AddEntry(L"LAY-7.xml", lay.data(), lay.size()));
        // 25000 bytes is the size used by the listing test and by the stream test, which also
        // builds the same pattern again to compare.
        const std::string preview = Pattern(25000);
        EXPECT_TRUE(package.AddEntry(L"previews/inl_1.png", preview.data(), preview.size()));
        // A name outside ASCII, to check that it survives the archive header; its 4 bytes are
        // expected in the listing.
        const std::string named = "<n/>";
        EXPECT_TRUE(package.AddEntry(L"\u00f1and\u00fa.xml", named.data(), named.size()));
        // Checked because the remaining compressed bytes go out here; a package whose Close failed
        // is not complete.
        EXPECT_TRUE(package.Close());
        return path;
    }
};
} // namespace

// Judges the package with outside tools, so a mistake shared by the project's writer and reader
// cannot hide itself.
TEST_F(ArchiveTest, PackageIsAValidGzipTarListingItsEntriesInOrder)
{
    const fs::path package = WritePackage();
    // Makes gzip inflate the whole file and verify its checksum and length, which the tar listing
    // alone would not isolate as the cause.
    EXPECT_EQ(RunCommand("gzip -t " + Quoted(package.string())).exitCode, 0);

    const CommandResult listing = RunCommand("tar -tvzf " + Quoted(package.string()));
    ASSERT_EQ(listing.exitCode, 0);
    std::istringstream lines(listing.output);
    // Takes a verbose tar line apart: mode, owner, size, date, time, name. The mode, the size and
    // the name are captured. The name takes the rest of the line, so a space in it would not break
    // the match.
    const std::regex line(R"(^(\S+)\s+\S+\s+(\d+)\s+\S+\s+\S+\s+(.*)$)");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"document.xml", std::to_string(kDocument.size())},
        {"LAY-7.xml", "13"},
        {"previews/inl_1.png", "25000"},
        {"\u00f1and\u00fa.xml", "4"},
    };
    std::string text;
    for (const auto& [name, size] : expected)
    {
        // An assertion, not an expectation: without a line the match below would run on stale
        // text.
        ASSERT_TRUE(std::getline(lines, text)) << "missing " << name;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_EQ(m[1], "-rw-r--r--") << text;
        EXPECT_EQ(m[2], size) << text;
        EXPECT_EQ(m[3], name) << text;
    }
    // Lines are taken one for one with the expected list, so one left over means that the package
    // holds more than was put in.
    EXPECT_FALSE(std::getline(lines, text)) << "unexpected entry " << text;
}

// Covers the whole route from compressed bytes to typed values, and the fallback of the attribute
// readers: a value that does not parse and an attribute that is not there both give the caller's
// default.
TEST_F(ArchiveTest, XercesParsesAnEntryStraightFromThePackage)
{
    const fs::path package = WritePackage();
    const ParseResult parsed = ParseEntry(package, L"document.xml");
    ASSERT_EQ(parsed.errors, "");
    ASSERT_NE(parsed.document, nullptr);
    const DOMElement* root = parsed.document->getDocumentElement();
    EXPECT_STREQ(NorlaXMLChConv(root->getTagName()).GetWide(), L"TarvoEiDoc");
    // Text content gathers the text of all descendants, so the root returns what stands inside its
    // EI child.
    EXPECT_STREQ(NorlaXMLChConv(root->getTextContent()).GetWide(), L"Texto \u00f1");

    // The stored value is " 42 ", so surrounding spaces must be accepted.
    EXPECT_EQ(GetXmlIntAttribute(root, u"version", -1), 42);
    // "4x" has to be refused as a whole; stopping after the digit would give 4.
    EXPECT_EQ(GetXmlIntAttribute(root, u"bad", -1), -1);
    EXPECT_EQ(GetXmlIntAttribute(root, u"absent", -1), -1);
    EXPECT_EQ(GetXmlDoubleAttribute(root, u"scale", 0.0), 1.5);
    // The default differs from the one above so that a fixed fallback of zero could not pass.
    EXPECT_EQ(GetXmlDoubleAttribute(root, u"bad", 2.5), 2.5);

    EXPECT_EQ(ParseEntry(package, L"\u00f1and\u00fa.xml").errors, "") << "non-ASCII names under the C locale";
}

// A failure must name what was missing, the entry in one case and the archive in the other, so
// that the message is of use to whoever reads it.
TEST_F(ArchiveTest, MissingEntryOrArchiveIsAClearError)
{
    const fs::path package = WritePackage();
    const ParseResult missingEntry = ParseEntry(package, L"EI-9.xml");
    EXPECT_NE(missingEntry.errors.find("EI-9.xml"), std::string::npos) << missingEntry.errors;
    const ParseResult missingArchive = ParseEntry(folder / "none.tarvoe", L"document.xml");
    EXPECT_NE(missingArchive.errors.find("none.tarvoe"), std::string::npos) << missingArchive.errors;

    // Below the parser the same failure shows as a null stream, which is how an input source tells
    // Xerces that it could not be opened.
    XercesArchiveInputSource source(package.wstring(), L"EI-9.xml");
    EXPECT_EQ(source.makeStream(), nullptr);
}

// The buffer is four times the size of the entry, so a single call has to keep collecting until
// the entry ends. After that zero is returned, which the parser takes as the end of input.
TEST_F(ArchiveTest, StreamDeliversTheWholeEntryThenZero)
{
    const fs::path package = WritePackage();
    XercesArchiveInputStream stream(package.wstring(), L"previews/inl_1.png");
    ASSERT_TRUE(stream.IsReady());
    std::vector<XMLByte> buffer(100000);
    ASSERT_EQ(stream.readBytes(buffer.data(), buffer.size()), 25000u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 25000), Pattern(25000));
    EXPECT_EQ(stream.readBytes(buffer.data(), buffer.size()), 0u);
    // Asking for no bytes must also give zero and not fail.
    EXPECT_EQ(stream.readBytes(buffer.data(), 0), 0u);
}

// Pins down two rules a caller depends on: of two entries with one name the first is found, and
// the search starts from the current position. Looking for an earlier entry takes a new reader.
TEST_F(ArchiveTest, FindEntryStopsAtTheFirstOfTwoAndOnlyMovesForward)
{
    const fs::path path = folder / "twice.tar.gz";
    {
        // The inner scope ends the writer before the file is opened for reading.
        TarvoCompression writer(path.wstring());
        ASSERT_TRUE(writer.OpenForWrite());
        writer.AddEntry(L"a.xml", "first", 5);
        writer.AddEntry(L"b.xml", "bee", 3);
        writer.AddEntry(L"a.xml", "second", 6);
        ASSERT_TRUE(writer.Close());
    }
    TarvoCompression reader(path.wstring());
    ASSERT_TRUE(reader.OpenForRead());
    ASSERT_TRUE(reader.FindEntry(L"a.xml"));
    const void* block = nullptr;
    std::size_t size = 0;
    // Starts at -1 so that the check for 0 proves the call has set it.
    int64_t offset = -1;
    ASSERT_TRUE(reader.ReadBlock(&block, &size, &offset));
    // The text is copied out at once, before the next search moves the reader on.
    EXPECT_EQ(std::string(static_cast<const char*>(block), size), "first");
    EXPECT_EQ(offset, 0);
    // Works although the earlier entry was read, because b.xml lies after it.
    EXPECT_TRUE(reader.FindEntry(L"b.xml"));
    EXPECT_FALSE(reader.FindEntry(L"b.xml")) << "the search does not go back";
}

// A reader given a limit on what the archive inflates stops once it passes it, with an error that
// says so, whichever entry the bytes belong to (one passed over too); a larger limit, or none,
// reads on. Damage is an error too, never taken for the end.
TEST_F(ArchiveTest, ReadingStopsWhereTheArchiveInflatesPastItsLimit)
{
    const fs::path path = folder / "big.tarvoe";
    {
        TarvoCompression writer(path.wstring());
        ASSERT_TRUE(writer.OpenForWrite());
        // 4 MiB of zeros: 4194304 bytes that compress to very little.
        const std::string zeros(4 << 20, '\0');
        writer.AddEntry(L"previews/big.png", zeros.data(), zeros.size());
        writer.AddEntry(L"document.xml", "<d/>", 4);
        ASSERT_TRUE(writer.Close());
    }
    // The file stays under 65536 bytes, far below the 1048576 allowed next. A reader that measured
    // the file and not what it inflates to would therefore pass the limit, and the test would
    // notice.
    ASSERT_LT(fs::file_size(path), 64u << 10);
    {
        TarvoCompression reader(path.wstring());
        ASSERT_TRUE(reader.OpenForRead(1 << 20));
        // Reaching document.xml means inflating the 4 MiB entry before it, so the limit is hit on
        // bytes that nobody asked to read.
        EXPECT_FALSE(reader.FindEntry(L"document.xml"));
        EXPECT_TRUE(reader.ReadFailed());
        EXPECT_TRUE(reader.LimitPassed());
        EXPECT_EQ(reader.GetReadError(), "it inflates to more than 1048576 bytes");
    }
    // Zero stands for no limit. The other value is 8388608 bytes, enough for the 4 MiB entry, the
    // small one and the tar headers.
    for (const uint64_t limit : {uint64_t{0}, uint64_t{8} << 20})
    {
        TarvoCompression reader(path.wstring());
        ASSERT_TRUE(reader.OpenForRead(limit));
        std::wstring name;
        ASSERT_TRUE(reader.NextEntry(name));
        EXPECT_EQ(name, L"previews/big.png");
        ASSERT_TRUE(reader.NextEntry(name));
        EXPECT_EQ(name, L"document.xml");
        // False alone does not tell the end from a failure; ReadFailed has to be asked, and here
        // it must say that the end was a normal one.
        EXPECT_FALSE(reader.NextEntry(name));
        EXPECT_FALSE(reader.ReadFailed()) << reader.GetReadError();
        EXPECT_EQ(reader.GetReadError(), "");
    }
    // Cut in the middle of the big entry.
    const std::string bytes = ReadWholeFile(path);
    const fs::path cut = folder / "cut.tarvoe";
    // Half of the compressed bytes leaves the gzip stream unfinished inside the first entry, so
    // the search runs into the cut before it reaches document.xml.
    WriteWholeFile(cut, bytes.substr(0, bytes.size() / 2));
    TarvoCompression reader(cut.wstring());
    ASSERT_TRUE(reader.OpenForRead());
    EXPECT_FALSE(reader.FindEntry(L"document.xml"));
    EXPECT_TRUE(reader.ReadFailed());
    // No limit was given, so the failure must be told apart from a limit that was passed.
    EXPECT_FALSE(reader.LimitPassed());
    EXPECT_NE(reader.GetReadError(), "");
}

// A reader given a limit on the entries stops at the first entry past it, with an error that says
// so, and reads no further; the limit itself, or none, reads to the end.
TEST_F(ArchiveTest, ReadingStopsAtTheFirstEntryPastTheLimit)
{
    const fs::path path = folder / "many.tarvoe";
    {
        TarvoCompression writer(path.wstring());
        ASSERT_TRUE(writer.OpenForWrite());
        for (int i = 0; i < 5; ++i)
            writer.AddEntry(L"previews/" + std::to_wstring(i), "", 0);
        ASSERT_TRUE(writer.Close());
    }
    // With five entries, 4 is one too few, 5 fits exactly and 0 means no limit. The middle value
    // catches a comparison that is off by one.
    for (const uint64_t limit : {uint64_t{4}, uint64_t{5}, uint64_t{0}})
    {
        SCOPED_TRACE(limit);
        TarvoCompression reader(path.wstring());
        // The first argument is the limit on bytes, left at zero so that just the count of entries
        // can stop the reader.
        ASSERT_TRUE(reader.OpenForRead(0, limit));
        std::wstring name;
        int read = 0;
        while (reader.NextEntry(name))
            ++read;
        const bool passed = limit == 4;
        // With a limit of 4 the fifth call fails, after four entries were handed out.
        EXPECT_EQ(read, passed ? 4 : 5);
        EXPECT_EQ(reader.ReadFailed(), passed);
        EXPECT_EQ(reader.EntryLimitPassed(), passed);
        EXPECT_FALSE(reader.LimitPassed());
        EXPECT_EQ(reader.GetReadError(), passed ? "it holds more than 4 entries" : "");
        // Asking again after the end or after the failure must not bring out another entry.
        EXPECT_FALSE(reader.NextEntry(name));
    }
}

TEST_F(ArchiveTest, EntriesThatLeaveTheFolderAreNeverFound)
{
    // An archive from elsewhere, written with libarchive directly: links and climbing names.
    const fs::path path = folder / "hostile.tar";
    // No compression filter is added, so this is a plain tar; the reader has to open it as well as
    // the gzip packages.
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK);
    // Adds one entry of the given kind. The link becomes a symbolic link for AE_IFLNK; with
    // another type a non-null link makes a hard link, which is why hard.xml is passed as a regular
    // file.
    auto add = [writer](const char* name, mode_t type, const char* link, const std::string& data)
    {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_filetype(entry, type);
        archive_entry_set_perm(entry, 0644);
        // The size goes into the header, so it must be set before the header is written.
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
        if (type == AE_IFLNK)
            archive_entry_set_symlink(entry, link);
        else if (link != nullptr)
            archive_entry_set_hardlink(entry, link);
        // The header has to precede its data; the entry object is freed only after both were
        // written.
        archive_write_header(writer, entry);
        archive_write_data(writer, data.data(), data.size());
        archive_entry_free(entry);
    };
    add("link.xml", AE_IFLNK, "/etc/passwd", "");
    add("hard.xml", AE_IFREG, "/etc/passwd", "");
    add("../up.xml", AE_IFREG, nullptr, "<up/>");
    add("/abs.xml", AE_IFREG, nullptr, "<abs/>");
    add("ok.xml", AE_IFREG, nullptr, "<ok/>");
    archive_write_close(writer);
    archive_write_free(writer);

    // The last name is not stored in the archive. Resolved, it equals ../up.xml, so it checks that
    // the search does not match by a tidied path. Each name gets a new reader, because a search
    // leaves the reader further on.
    for (const wchar_t* name : {L"link.xml", L"hard.xml", L"../up.xml", L"/abs.xml", L"a/../../up.xml"})
    {
        TarvoCompression reader(path.wstring());
        ASSERT_TRUE(reader.OpenForRead());
        EXPECT_FALSE(reader.FindEntry(name)) << fs::path(name).string();
    }
    TarvoCompression reader(path.wstring());
    ASSERT_TRUE(reader.OpenForRead());
    // This entry was added last, so finding it means that the four before it were skipped and did
    // not end the scan.
    EXPECT_TRUE(reader.FindEntry(L"ok.xml")) << "the scan passes over the refused entries";
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder.Path()), {}), std::vector<fs::path>{path})
        << "reading writes nothing";
}

// Two ways to pull in another file: an entity declared in the document itself, and one declared in
// a separate DTD. In both cases the contents of secret.txt must show up neither in the text nor in
// an error message.
TEST_F(ArchiveTest, ExternalEntitiesAndDtdsAreNotLoaded)
{
    const fs::path secret = folder / "secret.txt";
    WriteWholeFile(secret, "TOPSECRET");
    // Were this DTD loaded, leak would be declared and could expand to the contents of the file.
    WriteWholeFile(folder / "ext.dtd", "<!ENTITY leak SYSTEM \"file://" + secret.string() + "\">");
    const std::string entityDoc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                                  secret.string() + "\">]><r>&x;</r>";
    const std::string dtdDoc = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file://" +
                               (folder / "ext.dtd").string() + "\"><r>&leak;</r>";
    const fs::path path = folder / "xxe.tarvoe";
    {
        TarvoCompression writer(path.wstring());
        ASSERT_TRUE(writer.OpenForWrite());
        writer.AddEntry(L"entity.xml", entityDoc.data(), entityDoc.size());
        writer.AddEntry(L"dtd.xml", dtdDoc.data(), dtdDoc.size());
        ASSERT_TRUE(writer.Close());
    }
    for (const wchar_t* entry : {L"entity.xml", L"dtd.xml"})
    {
        const ParseResult parsed = ParseEntry(path, entry);
        EXPECT_EQ(parsed.errors.find("TOPSECRET"), std::string::npos);
        // Either outcome is accepted: an error with no document, or a document in which the
        // reference left no text.
        if (parsed.document != nullptr)
        {
            EXPECT_EQ(Utf8(parsed.document->getDocumentElement()->getTextContent()), "")
                << fs::path(entry).string();
        }
    }
}

TEST_F(ArchiveTest, AFileEntryIsCopiedWholeAndAMissingFileAddsNothing)
{
    // Larger than one copy block, and not a multiple of it.
    const std::string image = Pattern(600000);
    WriteWholeFile(folder / "image.png", image);
    const fs::path path = folder / "files.tarvoe";
    {
        TarvoCompression package(path.wstring());
        ASSERT_TRUE(package.OpenForWrite());
        EXPECT_TRUE(package.AddFileEntry(L"embedded/image.png", (folder / "image.png").wstring()));
        // A source that is not there and one that is a folder must both be refused before an entry
        // header goes out; otherwise the listing below would show an empty entry.
        EXPECT_FALSE(package.AddFileEntry(L"embedded/none.png", (folder / "none.png").wstring()));
        EXPECT_FALSE(package.AddFileEntry(L"embedded/folder", folder.Path().wstring()));
        // A refused file does not spoil the package: Close still succeeds and the good entry stays
        // readable.
        EXPECT_TRUE(package.Close());
    }
    const CommandResult listing = RunCommand("tar -tzf " + Quoted(path.string()));
    EXPECT_EQ(listing.output, "embedded/image.png\n");
    TarvoCompression reader(path.wstring());
    ASSERT_TRUE(reader.OpenForRead());
    ASSERT_TRUE(reader.FindEntry(L"embedded/image.png"));
    std::string read;
    const void* block = nullptr;
    std::size_t size = 0;
    int64_t offset = 0;
    // Blocks are joined in the order they arrive, so a lost, repeated or shortened one makes the
    // comparison with the source fail.
    while (reader.ReadBlock(&block, &size, &offset))
        read.append(static_cast<const char*>(block), size);
    EXPECT_EQ(read, image);
}

TEST_F(ArchiveTest, WritesThatFailAreFailures)
{
    WriteWholeFile(folder / "plain", "x");
    // The parent of the path is a regular file, so no folder can be there and opening fails. The
    // calls after it must report failure too, not act as if an archive were open.
    TarvoCompression underAFile((folder / "plain" / "p.tarvoe").wstring());
    EXPECT_FALSE(underAFile.OpenForWrite());
    EXPECT_FALSE(underAFile.AddEntry(L"document.xml", "x", 1));
    EXPECT_FALSE(underAFile.Close());

    // A full disk: the compressed bytes reach the device when the archive is finished.
    TarvoCompression full(L"/dev/full");
    ASSERT_TRUE(full.OpenForWrite());
    // The result is left unchecked since a document this small may still sit in a buffer; Close is
    // where the failure has to appear.
    full.AddEntry(L"document.xml", kDocument.data(), kDocument.size());
    EXPECT_FALSE(full.Close());
}

// Each of the three control characters becomes a five-character reference, so the 7 bytes written
// come out as 19. The formatter argument is null, so the target has to work without one.
TEST(TarvoXercesMemBufFormatTarget, WritesTabLineFeedAndReturnAsReferences)
{
    XercesScope xerces;
    TarvoXercesMemBufFormatTarget target;
    const std::string bytes = "a\tb\nc\rd";
    target.writeChars(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), nullptr);
    // An empty write adds nothing, as the length compared below proves.
    target.writeChars(reinterpret_cast<const XMLByte*>(""), 0, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()),
              "a&#x9;b&#xA;c&#xD;d");
}

// Checks the same escaping behind a real serializer, with a tab in an attribute and breaks in
// text. Written raw, a parser would read the tab back as a space and the return as a line feed.
TEST(TarvoXercesMemBufFormatTarget, SerialisedDocumentHoldsNoRawLineBreaks)
{
    XercesScope xerces;
    DOMImplementation* dom = DOMImplementationRegistry::getDOMImplementation(u"LS");
    DOMDocument* document = dom->createDocument(nullptr, u"EI", nullptr);
    document->getDocumentElement()->setAttribute(u"note", u"one\ttwo");
    document->getDocumentElement()->appendChild(document->createTextNode(u"line\nnext\r"));
    DOMLSSerializer* serializer = dom->createLSSerializer();
    DOMLSOutput* output = dom->createLSOutput();
    TarvoXercesMemBufFormatTarget target;
    // The output just points at the target, a local that must outlive the write; its bytes are
    // read from it afterwards.
    output->setByteStream(&target);
    ASSERT_TRUE(serializer->write(document, output));
    const std::string xml(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    EXPECT_EQ(xml.find_first_of("\t\n\r"), std::string::npos) << xml;
    EXPECT_NE(xml.find("line&#xA;next"), std::string::npos) << xml;
    // These objects are released by hand, while the library scope declared at the top is still
    // active.
    output->release();
    serializer->release();
    document->release();
}

// The locale is passed by name, so the decimal separator does not depend on the machine. With "C"
// a comma ends the number after 3, and the unread rest makes the whole text invalid. Empty text
// throws as well and does not count as zero.
TEST(XmlValueReaders, WideToDoubleReadsOneWholeNumber)
{
    EXPECT_EQ(WideToDouble(L"3.5", "C"), 3.5);
    EXPECT_EQ(WideToDouble(L" 3.5 ", "C"), 3.5);
    EXPECT_THROW(WideToDouble(L"3,5", "C"), std::bad_cast);
    EXPECT_THROW(WideToDouble(L"", "C"), std::bad_cast);
}

TEST(XmlValueReaders, IntAttributesFallBackToTheDefault)
{
    XercesScope xerces;
    DOMImplementation* dom = DOMImplementationRegistry::getDOMImplementation(u"Core");
    DOMDocument* document = dom->createDocument(nullptr, u"r", nullptr);
    DOMElement* root = document->getDocumentElement();
    // The last four rows expect the default. 2147483647 still fits an int and 2147483648 is one
    // too many. The smallest int is written as a subtraction because its digits without the sign
    // do not fit an int.
    const struct
    {
        const char16_t* value;
        int expected;
    } cases[] = {
        {u" 42 ", 42},
        {u"-7", -7},
        {u"+3", 3},
        {u"4x", -1},
        {u"", -1},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", -1},
        {u"99999999999999999999", -1},
    };
    for (const auto& c : cases)
    {
        // Replaces the value of the same attribute on each pass, so one element serves all the
        // rows.
        root->setAttribute(u"v", c.value);
        EXPECT_EQ(GetXmlIntAttribute(root, u"v", -1), c.expected) << Utf8(c.value);
    }
    document->release();
}

// Of the 11 units before the terminator 6 remain. 0x0001, 0xFFFE and 0xFFFF are not allowed in XML
// 1.0. 0xD800 is dropped because a tab and not a low surrogate follows it, 0xDC00 because no high
// one precedes it; the pair 0xD83D 0xDE00 stays whole.
TEST(XmlValueReaders, SanitizeDropsWhatXml10Forbids)
{
    const XMLCh text[] = {u'A',   0x0001, 0xD800, u'\t', 0x00E9, 0xD83D,
                          0xDE00, 0xFFFE, 0xDC00, u'\n', 0xFFFF, 0};
    EXPECT_EQ(SanitizeXmlText(text), (std::u16string{u'A', u'\t', 0x00E9, 0xD83D, 0xDE00, u'\n'}));
    EXPECT_EQ(SanitizeXmlText(nullptr), u"");
}
