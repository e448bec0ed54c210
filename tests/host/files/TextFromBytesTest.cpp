// Text the host takes from bytes it did not make: what is not well-formed UTF-8 or UTF-16 becomes
// U+FFFD, one for each maximal ill-formed part, directly and as a document file's stored text
// values and a text file read back; a user's text file that is not UTF-8 is Windows-1252. Under
// AddressSanitizer too: JUCE's own reading of such bytes writes past its copy.
#include "host/kernel/TextFromBytes.h"
#include "host/kernel/HostErrorCode.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/model/Links.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextStories.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sqlite3.h>

#include <fmt/format.h>

using namespace host;

namespace
{
// One row per input, used both for the direct conversions and for the value stored in a document
// file, so a row added here is tried in both places.
struct Utf8Case
{
    const char* what;
    // Built from a plain literal, which ends at its first zero byte; a row that needs a zero
    // inside must give its length, as the UTF-16 files further down do.
    std::string bytes;
    // Written with one element per code point, U+1F600 included, so it needs a wchar_t of 32 bits.
    std::wstring text;
};

const std::vector<Utf8Case>& Utf8Cases()
{
    // How many U+FFFD to expect depends on how far a sequence was still possible. E2 82 could have
    // begun a three-byte character, so the two bytes together give one. In E0 80 AF the 80 may not
    // follow E0, so no byte joins another and there are three; ED A0 80 and F4 90 80 80 break at
    // their second byte in the same way, for three and four. In E2 82 x F0 9F C3 A1 the x and the
    // closing C3 A1 survive between and after two replacements.
    static const std::vector<Utf8Case> cases = {
        {"ASCII", "Portada 1", L"Portada 1"},
        {"two, three and four bytes", "p\xC3\xA1ginas \xE2\x82\xAC \xF0\x9F\x98\x80",
         L"p\xE1ginas \x20AC \x1F600"},
        {"a replacement character itself", "\xEF\xBF\xBD", L"\xFFFD"},
        {"a stray continuation byte", "a\x80z", L"a\xFFFDz"},
        {"a run of stray continuation bytes", std::string(600, '\xBF'), std::wstring(600, L'\xFFFD')},
        {"bytes never used", "\xC0\xC1\xF5\xF8\xFE\xFF", std::wstring(6, L'\xFFFD')},
        {"an overlong slash in two bytes", "\xC0\xAF", L"\xFFFD\xFFFD"},
        {"an overlong slash in three bytes", "\xE0\x80\xAF", L"\xFFFD\xFFFD\xFFFD"},
        {"an overlong slash in four bytes", "\xF0\x80\x80\xAF", L"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"a surrogate", "\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"a sequence cut at the end", "ab\xE2\x82", L"ab\xFFFD"},
        {"a four-byte sequence cut at the end", "\xF0\x9F\x98", L"\xFFFD"},
        {"a sequence cut by the next character", "\xE2\x82x\xF0\x9F\xC3\xA1", L"\xFFFDx\xFFFD\xE1"},
        {"a lead without its continuation", "\xC3 ", L"\xFFFD "},
    };
    return cases;
}

std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (const char byte : bytes)
        hex += fmt::format("{:02X}", static_cast<unsigned char>(byte));
    return hex;
}

// What a test expects of a text, shown legibly when it is not there.
std::string Shown(const std::wstring& text)
{
    std::string shown;
    // Printable ASCII stays as it is and the rest becomes its code point, so a line feed reads
    // <U+000A>. Both sides of a comparison go through here, which keeps a failure message readable
    // on any terminal.
    for (const wchar_t c : text)
        shown += c < 0x7F && c >= 0x20 ? std::string(1, static_cast<char>(c))
                                       : fmt::format("<U+{:04X}>", static_cast<unsigned>(c));
    return shown;
}
} // namespace

TEST(TextFromBytes, EachIllFormedPartOfUtf8IsReplacedAndTheRestKept)
{
    for (const Utf8Case& c : Utf8Cases())
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shown(WideFromUtf8(c.bytes)), Shown(c.text));
        // The String is a temporary, and its wide pointer is good only until the end of this
        // statement; Shown takes its copy within it.
        EXPECT_EQ(Shown(StringFromUtf8(c.bytes).toWideCharPointer()), Shown(c.text));
        // Derived from the expected text: a U+FFFD there means something was replaced. The one
        // exception is the row whose bytes EF BF BD are that character, properly encoded. A new
        // row mixing those three bytes with other well-formed text would need to be excepted here
        // too.
        const bool wellFormed = c.text.find(L'\xFFFD') == std::wstring::npos || c.bytes == "\xEF\xBF\xBD";
        EXPECT_EQ(IsWellFormedUtf8(c.bytes), wellFormed);
    }
}

TEST(TextFromBytes, AHalfOfAUtf16PairAloneIsReplaced)
{
    struct Case
    {
        const char* what;
        std::u16string units;
        std::wstring text;
    };
    const std::vector<Case> cases = {
        {"a pair", u"a\xD83D\xDE00z", L"a\x1F600z"},
        {"a high half alone", u"a\xD83Dz", L"a\xFFFDz"},
        {"a low half alone", u"a\xDE00z", L"a\xFFFDz"},
        {"a high half at the end", u"a\xD83D", L"a\xFFFD"},
        {"two high halves, then a low one", u"\xD83D\xD83D\xDE00", L"\xFFFD\x1F600"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shown(WideFromUtf16(c.units)), Shown(c.text));
    }
}

TEST(TextFromBytes, ATextFileIsReadAsUtf8OrAsUtf16AfterItsMark)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::wstring text;
    };
    // The UTF-16 rows give their length because they hold zero bytes. In the last one, 00 70 is p
    // and the single byte left over counts as one ill-formed part. Stray bytes without a mark stay
    // UTF-8 with replacements here; a placed text file with the same bytes would be read as
    // Windows-1252 instead.
    const std::vector<Case> cases = {
        {"UTF-8", "p\xC3\xA1ginas\n", L"p\xE1ginas\n"},
        {"UTF-8 after its mark", "\xEF\xBB\xBFp\xC3\xA1ginas", L"p\xE1ginas"},
        {"stray bytes and an overlong form", "a\x80\x80 \xC0\xAF", L"a\xFFFD\xFFFD \xFFFD\xFFFD"},
        {"UTF-16, big-endian", std::string("\xFE\xFF\x00p\x00\xE1\xD8\x3D\xDE\x00", 10), L"p\xE1\x1F600"},
        {"UTF-16, little-endian, a half alone", std::string("\xFF\xFEp\x00\x3D\xD8", 6), L"p\xFFFD"},
        {"UTF-16 with a unit cut short", std::string("\xFE\xFF\x00p\x00", 5), L"p\xFFFD"},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto path = folder / "text.txt";
        WriteWholeFile(path, c.bytes);
        EXPECT_EQ(Shown(ReadTextFile(juce::File(path.string())).toWideCharPointer()), Shown(c.text));
    }
    // A file that does not exist reads as empty text, not as an error.
    EXPECT_EQ(ReadTextFile(juce::File((folder / "none.txt").string())), juce::String());
}

// A text value stored in a document file, its bytes changed by another program: reopened, the
// document has the text with each ill-formed part replaced.
TEST(TextFromBytes, AStoredTextValueOfADocumentFileIsReadWithEachIllFormedPartReplaced)
{
    constexpr uint32_t kAttribute = 0x7A11;
    TempFolder folder;
    Session session;
    ScopedExecutionContext context{session};
    Application& app = session.GetApplication();
    for (const Utf8Case& c : Utf8Cases())
    {
        SCOPED_TRACE(c.what);
        // Written with a placeholder of the same length, which the other program then replaces.
        const std::string placeholder = "<" + std::string(c.bytes.size(), 'Q') + ">";
        const juce::File file((folder / "Texto.tdoc").string());
        Document& doc = app.NewDocument(L"Texto", 1);
        const UID spread = doc.GetSpreads().front();
        // The placeholder is ASCII, so it is stored unchanged. Its angle brackets stay around the
        // case's bytes, so a sequence cut at the end is followed by ">" in the file, and the
        // brackets must come back intact.
        ObjectAttributes::Set(doc, spread, kAttribute, AttributeValue::Text(WideFromUtf8(placeholder)));
        app.SaveDocumentAs(doc, file);
        // Closed before the other connection writes, so the text checked later has to come from
        // the file.
        app.CloseDocument(doc);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
        // The bytes go in as hex and are cast, so ill-formed ones never stand in the SQL itself;
        // SQLite does not check them when it casts a blob to text or back. For C0 AF, 3C51513E
        // ("<QQ>") becomes 3CC0AF3E, and the body keeps its length.
        const std::string from = "CAST(x'" + Hex(placeholder) + "' AS TEXT)";
        const std::string sql = "UPDATE objects SET body = CAST(replace(CAST(body AS TEXT), " + from +
                                ", CAST(x'" + Hex("<" + c.bytes + ">") +
                                "' AS TEXT)) AS BLOB) WHERE instr(CAST(body AS TEXT), " + from + ") > 0";
        const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        // Read while the connection is open, and the connection is closed before the assertions,
        // since a failing ASSERT leaves the test at once.
        const int changed = sqlite3_changes(db);
        sqlite3_close(db);
        ASSERT_EQ(code, SQLITE_OK);
        // Exactly one object must have held the placeholder; with 0, nothing in the file was
        // altered and the reading below would prove nothing.
        ASSERT_EQ(changed, 1);

        Document& opened = app.OpenDocument(file, false);
        const auto value = ObjectAttributes::Get(opened, opened.GetSpreads().front(), kAttribute);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(Shown(value->AsText()), Shown(L"<" + c.text + L">"));
        app.CloseAll();
        // The next case saves under the same name and must start without this file.
        file.deleteFile();
    }
}

// A link's file URI, as a document file holds it: its escapes give back the path's bytes, which
// are read as any other bytes from outside.
TEST(TextFromBytes, AFileUriGivesBackThePathWithWhatIsNotUtf8Replaced)
{
    struct Case
    {
        const char* uri;
        std::wstring path;
    };
    // A plus sign stays a plus, as in a path and unlike a web form, and %2B gives one too. %zz is
    // no escape and is kept as written. Escapes are turned into bytes first and decoded together,
    // so %E2%82 is one cut sequence and one U+FFFD.
    const std::vector<Case> cases = {
        {"file:///tmp/p%C3%A1ginas/a%20b.png", L"/tmp/p\xE1ginas/a b.png"},
        {"file:///tmp/%80%80%C0%AF.png", L"/tmp/\xFFFD\xFFFD\xFFFD\xFFFD.png"},
        {"file:///tmp/cut%E2%82", L"/tmp/cut\xFFFD"},
        {"file:///tmp/a+b%2Bc%zz.png", L"/tmp/a+b+c%zz.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(Shown(Links::URIToFile(c.uri).getFullPathName().toWideCharPointer()), Shown(c.path));
    }
    // The round trip takes the characters the two functions must agree on: a plus, a space, a
    // percent sign and a two-byte letter. CharPointer_UTF8 is needed because JUCE does not read a
    // plain char literal as UTF-8.
    const juce::File file(juce::CharPointer_UTF8("/tmp/p\xC3\xA1ginas/a+b 1%.png"));
    EXPECT_EQ(Links::URIToFile(Links::FileToURI(file)), file);
}

// Windows-1252 byte by byte against the C library's own table; the five bytes the code page
// leaves undefined, which the library refuses, keep their value as Windows reads them.
TEST(TextFromBytes, Windows1252ReadsEachByteAsTheCodePageHasIt)
{
    // Naming the byte order keeps iconv from writing a mark first, so a byte becomes exactly four
    // bytes of output. They are compared as a uint32_t, which holds on a little-endian machine.
    const iconv_t convert = iconv_open("UTF-32LE", "WINDOWS-1252");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    for (int value = 0; value < 256; ++value)
    {
        SCOPED_TRACE(value);
        // Built by count, so the byte 0 makes a string of length one and is tested like the
        // others.
        const std::string byte(1, static_cast<char>(value));
        const std::wstring read = WideFromWindows1252(byte);
        ASSERT_EQ(read.size(), 1u);
        if (undefined.find(byte) != std::string::npos)
        {
            EXPECT_EQ(static_cast<unsigned>(read[0]), static_cast<unsigned>(value));
            continue;
        }
        // iconv moves the pointers and lowers the counts it is given, so they are set afresh for
        // each byte.
        char in[1] = {byte[0]};
        char* inAt = in;
        std::size_t inLeft = 1;
        uint32_t out = 0;
        char* outAt = reinterpret_cast<char*>(&out);
        std::size_t outLeft = sizeof out;
        ASSERT_NE(iconv(convert, &inAt, &inLeft, &outAt, &outLeft), static_cast<std::size_t>(-1));
        EXPECT_EQ(static_cast<uint32_t>(read[0]), out);
    }
    iconv_close(convert);
    // The literal is split after \x93 because a hex escape takes every hex digit that follows, and
    // the c of "citas" is one.
    EXPECT_EQ(Shown(WideFromWindows1252("Las p\xE1ginas del a\xF1o \x93"
                                        "citas\x94")),
              Shown(L"Las p\xE1ginas del a\xF1o \x201C"
                    L"citas\x201D"));
}

// A text file placed in a frame, and placed again by Update Links after the file changed: its
// story holds the file's text as users' text files have always been read (the paragraph's end
// aside): UTF-8 when the whole is well-formed, UTF-16 after its mark, anything else Windows-1252.
TEST(TextFromBytes, APlacedTextFileIsUtf8OrUtf16AfterItsMarkElseWindows1252)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::wstring text;
    };
    // One bad byte decides for the whole file: the last E9 makes C3 A9 two characters instead of
    // one é. A UTF-8 mark is dropped even when what follows is not UTF-8, and ED A0 80 ends in the
    // euro sign, which is 80 in Windows-1252.
    const std::vector<Case> cases = {
        {"Windows-1252",
         "Las p\xE1ginas del a\xF1o \x93"
         "citas\x94",
         L"Las p\xE1ginas del a\xF1o \x201C"
         L"citas\x201D"},
        {"UTF-8",
         "Las p\xC3\xA1ginas \xE2\x80\x9C"
         "citas\xE2\x80\x9D \xF0\x9F\x98\x80",
         L"Las p\xE1ginas \x201C"
         L"citas\x201D \x1F600"},
        {"UTF-8 after its mark", "\xEF\xBB\xBFp\xC3\xA1ginas", L"p\xE1ginas"},
        {"UTF-16, little-endian", std::string("\xFF\xFEp\x00\xE1\x00\x1C\x20", 8), L"p\xE1\x201C"},
        {"UTF-16, big-endian", std::string("\xFE\xFF\x00p\xD8\x3D\xDE\x00", 8), L"p\x1F600"},
        {"UTF-8 but for one byte: the whole is Windows-1252", "caf\xC3\xA9 \xE9", L"caf\xC3\xA9 \xE9"},
        {"Windows-1252 after a UTF-8 mark",
         "\xEF\xBB\xBF"
         "a\xF1o",
         L"a\xF1o"},
        {"an overlong form and a surrogate", "\xC0\xAF \xED\xA0\x80", L"\xC0\xAF \xED\xA0\x20AC"},
        {"the bytes Windows-1252 leaves undefined", "\x81\x8D\x8F\x90\x9D", L"\x81\x8D\x8F\x90\x9D"},
    };
    TempFolder folder;
    Session session;
    ScopedExecutionContext context{session};
    Document& doc = session.GetApplication().NewDocument(L"Texto", 1);
    const auto textOf = [&doc](UID story)
    {
        std::u16string text = TextStories::GetText(doc, story);
        // Takes off every paragraph end at the tail, the file's own included, so an expected text
        // must not end in one.
        while (!text.empty() && text.back() == TextStories::kParagraphEnd)
            text.pop_back();
        return Shown(WideFromUtf16(text));
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const UID placedFrame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                                {20, 20, 300, 100}, FrameContent::Text);
        const auto placedFile = folder / "placed.txt";
        WriteWholeFile(placedFile, c.bytes);
        EXPECT_EQ(textOf(Links::PlaceFile(doc, placedFrame, juce::File(placedFile.string()))), Shown(c.text));

        const UID updatedFrame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                                 {20, 200, 300, 100}, FrameContent::Text);
        const auto updatedFile = folder / "updated.txt";
        WriteWholeFile(updatedFile, "antes");
        const UID story = Links::PlaceFile(doc, updatedFrame, juce::File(updatedFile.string()));
        // Makes sure the story held the old text first, so that the case's text can only have come
        // from the update.
        ASSERT_EQ(textOf(story), "antes");
        WriteWholeFile(updatedFile, c.bytes);
        ASSERT_EQ(Links::UpdateLinks(doc, Links::GetLinks(doc, story)), kSuccess);
        // Read through the UID from before the update: the story is refilled, not replaced by
        // another.
        EXPECT_EQ(textOf(story), Shown(c.text));
    }
}
