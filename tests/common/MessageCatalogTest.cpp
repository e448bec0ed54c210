/*
 * Checks translation lookup at two levels: MoCatalog parses a compiled catalogue held in memory,
 * and MessageCatalog finds catalogues by folder, language and domain and answers with the original
 * text when none matches. Intact catalogues are compiled from .po fixtures by msgfmt while the
 * tests run, so that tool must be installed; damaged ones are cut from these or built byte by
 * byte. The bindings belong to the process and not to an object, so a test that translates calls
 * Init first, and one that binds "xsd" unloads it at its end.
 */
#include "common/MessageCatalog.h"
#include "common/MoCatalog.h"
#include "tests/common/FoundationTestHelpers.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Without the environment variable the path is relative, so the tests must then be started from
// the folder that holds tests/data.
fs::path Fixture(const std::string& name)
{
    const char* root = std::getenv("TARVO_TEST_DATA");
    return fs::path(root != nullptr ? root : "tests/data") / "common" / name;
}

// Compiles a .po fixture with GNU msgfmt into `target`, creating its folder.
void MakeMo(const std::string& po, const fs::path& target, const char* endianness = "little")
{
    fs::create_directories(target.parent_path());
    const CommandResult result = RunCommand("msgfmt --endianness=" + std::string(endianness) + " -o " +
                                            Quoted(target.string()) + " " + Quoted(Fixture(po).string()));
    // An ASSERT leaves only this helper and needs it to return void. The calling test goes on and
    // then fails on the file that was not made.
    ASSERT_EQ(result.exitCode, 0) << "msgfmt failed for " << po;
}

// For "es" this gives folder/es/LC_MESSAGES/TarvoClient.mo; an empty language leaves out the
// language folder.
fs::path CatalogFile(const fs::path& folder, const std::string& language,
                     const std::string& domain = "TarvoClient")
{
    return (language.empty() ? folder : folder / language) / "LC_MESSAGES" / (domain + ".mo");
}

// The bytes are read before the temporary folder goes out of scope, so the caller needs no file.
std::string MoBytes(const std::string& po, const char* endianness = "little")
{
    TempFolder folder;
    MakeMo(po, folder / "x.mo", endianness);
    return ReadWholeFile(folder / "x.mo");
}

// A hand-made little-endian image: header, id table, translation table, then the strings.
struct MoImage
{
    std::string bytes;

    // A table row is 8 bytes, a length and then an offset. With two entries the id table starts at
    // 28, the translation table at 28 + 16 = 44 and the strings at 60. Entries are written as
    // given, neither sorted nor checked, so tests can include duplicates.
    static MoImage With(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        MoImage image;
        const uint32_t n = static_cast<uint32_t>(entries.size());
        const uint32_t ids = 28, translations = ids + 8 * n;
        uint32_t stringsAt = translations + 8 * n;
        // Fills header and tables with zeros, so the header fields not set below are zero.
        image.bytes.resize(stringsAt);
        image.Put(0, 0x950412DE);
        image.Put(8, n);
        image.Put(12, ids);
        image.Put(16, translations);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Id and translation of an entry are stored one after the other, while their rows go
            // into different tables.
            for (int column = 0; column < 2; ++column)
            {
                const std::string& text = column == 0 ? entries[i].first : entries[i].second;
                // The length leaves out the closing zero byte, but the running offset below has to
                // count it.
                image.Put((column == 0 ? ids : translations) + 8 * i, static_cast<uint32_t>(text.size()));
                image.Put((column == 0 ? ids : translations) + 8 * i + 4, stringsAt);
                image.bytes += text;
                image.bytes.push_back('\0');
                stringsAt += static_cast<uint32_t>(text.size()) + 1;
            }
        }
        return image;
    }

    // Writes the lowest byte first on any machine, so 0x950412DE is stored as DE 12 04 95. The
    // four bytes must already exist, because this does not enlarge the string.
    void Put(std::size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
};

// The client's Spanish catalogue from the folder as the current domain, and the schema names'
// catalogue bound in memory to "xsd"; the image it was bound from.
std::string BindClientAndSchemaCatalogues(const TempFolder& folder)
{
    MakeMo("TarvoClient-es.po", CatalogFile(folder.Path(), "es"));
    // Init makes "TarvoClient" the current domain; binding "xsd" afterwards does not change that.
    MessageCatalog::Init(folder.Path().c_str(), "TarvoClient", "es");
    std::string image = MoBytes("xsd-es.po");
    MessageCatalog::BindMemoryCatalog("xsd", image.data(), image.size());
    return image;
}

// Compares the exact message, so each kind of damage must be caught by its own check and not by
// another one further on. An exception of a different type is not caught here and fails the test.
void ExpectParseError(const std::string& bytes, const char* message)
{
    try
    {
        MoCatalog::Parse(bytes.data(), bytes.size());
        ADD_FAILURE() << "no error, expected " << message;
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), message);
    }
}
} // namespace

TEST(MessageCatalog, TranslatesThroughMsgfmtCatalogues)
{
    TempFolder folder;
    MakeMo("TarvoClient-es.po", CatalogFile(folder.Path(), "es"));
    MessageCatalog::Init(folder.Path().c_str(), "TarvoClient", "es");

    EXPECT_EQ(TranslateText(L"Open"), L"Abrir");
    // Quotes, dashes and the %s must come through unchanged, since the text is looked up and
    // returned but not formatted.
    EXPECT_EQ(TranslateText(L"Stage \"%s\" \u2014 done"), L"Etapa \u00ab%s\u00bb \u2014 hecho");
    EXPECT_EQ(TranslateText(L"Not in the catalogue"), L"Not in the catalogue");
    EXPECT_EQ(TranslateText(L""), L"") << "the header entry is never a translation";
    // A null text gives an empty string and is not an error.
    EXPECT_EQ(TranslateText(nullptr), L"");
    EXPECT_EQ(TranslateText(L"page"), L"page") << "a context entry needs its context";
    EXPECT_EQ(TranslateInContext("TarvoClient", L"element", L"page"), L"p\u00e1gina");
    EXPECT_EQ(TranslateInContext(nullptr, L"element", L"page"), L"p\u00e1gina")
        << "null domain: the current one";
    EXPECT_EQ(TranslateText(L"file"), L"file") << "a plural entry matches only singular + NUL + plural";
    EXPECT_EQ(MessageCatalog::GetTextString("Check in"), "Depositar");
    EXPECT_EQ(MessageCatalog::GetTextString(nullptr), "");
}

TEST(MoCatalog, PluralEntriesGiveTheirFirstFormAndBothByteOrdersParseAlike)
{
    const std::string little = MoBytes("TarvoClient-es.po", "little");
    const std::string big = MoBytes("TarvoClient-es.po", "big");
    // A big-endian file begins with the highest byte of the magic number. The cast is needed
    // because a plain char may be signed and 0x95 would then compare as negative.
    ASSERT_EQ(static_cast<unsigned char>(big[0]), 0x95);
    ASSERT_NE(little, big);
    for (const std::string* bytes : {&little, &big})
    {
        const MoCatalog catalog = MoCatalog::Parse(bytes->data(), bytes->size());
        // The header entry is not counted, which fits with the empty id finding nothing below.
        EXPECT_EQ(catalog.Size(), 5u);
        // The length is given because the id contains a zero byte: 4 + 1 + 5 = 10.
        EXPECT_STREQ(catalog.Find(std::string("file\0files", 10)), "archivo");
        // Context and text form one id, joined by the byte 4.
        EXPECT_STREQ(catalog.Find("element\x04page"), "p\xC3\xA1gina");
        EXPECT_STREQ(catalog.Find("Open"), "Abrir");
        EXPECT_EQ(catalog.Find(""), nullptr);
    }
}

TEST(MoCatalog, MalformedImagesFailWithTheirReason)
{
    // This image has 72 bytes: the tables end at 60, the empty id is at 60, "header" at 61, "a" at
    // 68 and "b" at 70. Each case below copies it and changes one thing, so the error can come
    // from that change alone.
    const MoImage good = MoImage::With({{"", "header"}, {"a", "b"}});
    ASSERT_STREQ(MoCatalog::Parse(good.bytes.data(), good.bytes.size()).Find("a"), "b");

    ExpectParseError(good.bytes.substr(0, 23), "MO buffer too small");

    MoImage badMagic = good;
    badMagic.Put(0, 0);
    ExpectParseError(badMagic.bytes, "Invalid MO magic number");

    MoImage tableOutside = good;
    // Offset 12 holds the start of the id table, which now lies one byte past the end.
    tableOutside.Put(12, static_cast<uint32_t>(good.bytes.size() + 1));
    ExpectParseError(tableOutside.bytes, "MO string table outside buffer");

    MoImage tableShort = good;
    // The rows of one table alone would take 2 GiB.
    tableShort.Put(8, 0x10000000); // 2^28 entries announced in a few dozen bytes
    ExpectParseError(tableShort.bytes, "MO string table truncated");

    MoImage stringPastEnd = good;
    // 28 + 8 is the id row of the second entry, and its offset field is 4 bytes further on.
    stringPastEnd.Put(28 + 8 + 4,
                      static_cast<uint32_t>(good.bytes.size() - 1)); // "a" now starts at the last byte
    // A length of 2 from byte 71 ends at 73, one past the 72 bytes there are; a length of 1 would
    // still fit.
    stringPastEnd.Put(28 + 8, 2);
    ExpectParseError(stringPastEnd.bytes, "String exceeds buffer bounds");
}

TEST(MoCatalog, EntriesSharingTheirBytesCannotMakeTheCatalogueMuchLargerThanItsImage)
{
    // 2,000 entries over one 100 KB text, each id starting one byte further in: 132 KB of image
    // that would be some 400 MB parsed.
    constexpr uint32_t kEntries = 2000, kText = 100 * 1024;
    MoImage image;
    // The tables take 16,000 bytes each, so the shared text starts at 32,028.
    const uint32_t ids = 28, translations = ids + 8 * kEntries, text = translations + 8 * kEntries;
    image.bytes.assign(text, '\0');
    image.Put(0, 0x950412DE);
    image.Put(8, kEntries);
    image.Put(12, ids);
    image.Put(16, translations);
    for (uint32_t i = 0; i < kEntries; ++i)
    {
        // Each id starts one byte later and is one byte shorter, so all end at the same last byte.
        // Every row is within bounds and no two ids are equal, so neither a bounds check nor the
        // dropping of duplicates would stop this image.
        image.Put(ids + 8 * i, kText - i);
        image.Put(ids + 8 * i + 4, text + i);
        image.Put(translations + 8 * i, kText);
        image.Put(translations + 8 * i + 4, text);
    }
    // Appended after the loop, because Put addresses the tables from the start and the text must
    // begin exactly at offset `text`.
    image.bytes += std::string(kText, 'x');
    ExpectParseError(image.bytes, "MO catalogue larger than its image allows");

    // So do zero bytes that would each become a translation of their own.
    ExpectParseError(MoImage::With({{"k", std::string(200000, '\0')}}).bytes,
                     "MO catalogue larger than its image allows");
    // A catalogue of ordinary size parses.
    const std::string ordinary = MoBytes("TarvoClient-es.po");
    // The size limit must leave room for real catalogues.
    EXPECT_NO_THROW(MoCatalog::Parse(ordinary.data(), ordinary.size()));
}

TEST(MoCatalog, TranslationsSplitAtZeroBytesAndFirstDuplicateWins)
{
    const MoImage image =
        MoImage::With({{"", ""}, {"k", std::string("one\0many", 8)}, {"k", "later"}, {"e", ""}});
    const MoCatalog catalog = MoCatalog::Parse(image.bytes.data(), image.bytes.size());
    // "one\0many" is two forms, of which the first is returned; the second entry for "k" does not
    // replace it.
    EXPECT_STREQ(catalog.Find("k"), "one");
    // An entry with an empty translation is still found, unlike an unknown id, for which the
    // result is null.
    EXPECT_STREQ(catalog.Find("e"), "");
}

TEST(MessageCatalog, CandidatesGoFromTheFullLanguageDownToNoLanguageFolder)
{
    TempFolder folder;
    MakeMo("TarvoClient-es.po", CatalogFile(folder.Path(), "es"));
    // Only a folder "es" exists, so the territory, encoding and modifier have to be dropped before
    // it is found.
    MessageCatalog::Init(folder.Path().c_str(), "TarvoClient", "es_ES.UTF-8@euro");
    EXPECT_EQ(TranslateText(L"Open"), L"Abrir");

    TempFolder english;
    // Placed directly below the root without a language folder, the last place that is tried.
    MakeMo("TarvoClient-en.po", CatalogFile(english.Path(), ""));
    MessageCatalog::Init(english.Path().c_str(), "TarvoClient", "en");
    // This catalogue changes "Open" to "Open" with an ellipsis, so the result shows that it was
    // really read and not just passed over.
    EXPECT_EQ(TranslateText(L"Open"), L"Open\u2026");

    TempFolder empty;
    MessageCatalog::Init(empty.Path().c_str(), "TarvoClient", "de");
    EXPECT_EQ(TranslateText(L"Open"), L"Open") << "no catalogue anywhere: English";
}

TEST(MessageCatalog, DamagedCatalogueLeavesEnglishAndDoesNotThrow)
{
    TempFolder folder;
    // The damaged versions are cut from a valid catalogue, so the first ones fail only after a
    // correct beginning.
    const std::string good = MoBytes("TarvoClient-es.po");
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string(200, '\x5A')},
        {"empty", ""},
        {"too small", good.substr(0, 10)},
    };
    for (const auto& c : cases)
    {
        WriteWholeFile(CatalogFile(folder.Path(), "es"), c.bytes);
        MessageCatalog::Init(folder.Path().c_str(), "TarvoClient", "es");
        std::wstring result;
        EXPECT_NO_THROW(result = TranslateText(L"Open")) << c.what;
        EXPECT_EQ(result, L"Open") << c.what;
        // Asks again because the first lookup has already dealt with the bad file, and the state
        // it left must not make the next one throw.
        EXPECT_NO_THROW(result = TranslateText(L"Open")) << c.what << ", second lookup";
    }

    // A damaged file for the full language does not hide an intact one for the bare language.
    MakeMo("TarvoClient-es.po", CatalogFile(folder.Path(), "es"));
    // The first 40 bytes hold a complete header, but the tables it announces are cut off.
    WriteWholeFile(CatalogFile(folder.Path(), "es_ES"), good.substr(0, 40));
    MessageCatalog::Init(folder.Path().c_str(), "TarvoClient", "es_ES");
    EXPECT_EQ(TranslateText(L"Open"), L"Abrir");
}

TEST(MessageCatalog, RebindingTheSameFolderKeepsLoadedCataloguesAnotherDropsThem)
{
    TempFolder first, second;
    MakeMo("TarvoClient-es.po", CatalogFile(first.Path(), "es"));
    // The other catalogue is stored under the TarvoClient name on purpose. Both translate "Open",
    // but differently, so the answer tells which file was read.
    MakeMo("xsd-es.po", CatalogFile(second.Path(), "es"));
    MessageCatalog::Init(first.Path().c_str(), "TarvoClient", "es");
    ASSERT_EQ(TranslateText(L"Open"), L"Abrir");

    // The file changes on disk; the loaded catalogue stays while the binding is the same.
    MakeMo("xsd-es.po", CatalogFile(first.Path(), "es"));
    // The same folder again is no change, so the file replaced on disk is not read.
    EXPECT_EQ(MessageCatalog::BindTextDomain("TarvoClient", first.Path().c_str()), first.Path().string());
    EXPECT_EQ(TranslateText(L"Open"), L"Abrir");

    // A different folder drops what was loaded, and the next lookup reads from there.
    EXPECT_EQ(MessageCatalog::BindTextDomain("TarvoClient", second.Path().c_str()), second.Path().string());
    EXPECT_EQ(TranslateText(L"Open"), L"Abierto (xsd)");
    // A null folder only asks for the current binding.
    EXPECT_EQ(MessageCatalog::BindTextDomain("TarvoClient", nullptr), second.Path().string());

    // An empty folder removes the binding: texts come back untranslated, and a later query gives
    // "." instead of a path.
    EXPECT_EQ(MessageCatalog::BindTextDomain("TarvoClient", ""), "");
    EXPECT_EQ(TranslateText(L"Open"), L"Open");
    EXPECT_EQ(MessageCatalog::BindTextDomain("TarvoClient", nullptr), ".");
}

TEST(MessageCatalog, InitWithoutFolderTranslatesNothing)
{
    // An empty folder name is not taken as the working directory; lookups just return their text.
    MessageCatalog::Init("", "TarvoClient", "es");
    EXPECT_EQ(TranslateText(L"Open"), L"Open");
}

TEST(MessageCatalog, DomainNamesAndTheCurrentDomain)
{
    // A domain name is required for every kind of binding, and null is refused like an empty name.
    EXPECT_THROW(MessageCatalog::BindTextDomain("", "/tmp"), std::invalid_argument);
    EXPECT_THROW(MessageCatalog::BindTextDomain(nullptr, "/tmp"), std::invalid_argument);
    EXPECT_THROW(MessageCatalog::BindMemoryCatalog("", "", 0), std::invalid_argument);
    EXPECT_EQ(MessageCatalog::TextDomain("TarvoClient"), "TarvoClient");
    // Null reads the current domain without changing it, while the empty name below resets it to
    // "messages".
    EXPECT_EQ(MessageCatalog::TextDomain(nullptr), "TarvoClient");
    EXPECT_EQ(MessageCatalog::TextDomain(""), "messages");
    // Null comes back as null here, whereas GetTextString turns it into an empty string.
    EXPECT_STREQ(MessageCatalog::GetText(nullptr), nullptr);
}

TEST(MessageCatalog, MemoryCatalogueAnswersOnlyInItsDomain)
{
    TempFolder folder;
    const std::string image = BindClientAndSchemaCatalogues(folder);

    EXPECT_EQ(TranslateInContext("xsd", L"element", L"nodeType"), L"Tipo de nodo");
    EXPECT_EQ(TranslateInContext("xsd", L"enum:nodeType", L"text"), L"texto");
    // Domain and text are right but the context is not, so nothing matches. The next line has the
    // right context in the wrong domain.
    EXPECT_EQ(TranslateInContext("xsd", L"attribute", L"nodeType"), L"nodeType");
    EXPECT_EQ(TranslateInContext("TarvoClient", L"element", L"nodeType"), L"nodeType");
    EXPECT_EQ(TranslateText(L"Open"), L"Abrir") << "the current domain is untouched";
    // A null context looks for the plain entry, which "xsd" has for "Open" with a translation of
    // its own.
    EXPECT_EQ(TranslateInContext("xsd", nullptr, L"Open"), L"Abierto (xsd)");

    // A malformed image is refused and the domain keeps its catalogue.
    EXPECT_THROW(MessageCatalog::BindMemoryCatalog("xsd", image.data(), 20), std::runtime_error);
    // The new image is parsed before the old one is given up, so a failed bind costs nothing.
    EXPECT_EQ(TranslateInContext("xsd", L"element", L"nodeType"), L"Tipo de nodo");

    MessageCatalog::UnloadDomain("xsd");
    // After unloading, the domain answers like one that was never bound.
    EXPECT_EQ(TranslateInContext("xsd", L"element", L"nodeType"), L"nodeType");
}

// The lookup with a domain and a context as the content code asks it: a null or empty domain is
// the current one, an empty context none, and what no catalogue holds comes back as the very text.
TEST(MessageCatalog, DPGetTextLooksUpInTheNamedDomainWithTheContext)
{
    TempFolder folder;
    BindClientAndSchemaCatalogues(folder);

    struct Case
    {
        const char* domain;
        const char* context;
        const char* msgid;
        // A std::string and not a pointer, so the comparison with the result is by content.
        std::string expected;
    };
    // "page" exists only with the context "element", so the row without a context returns the id.
    // The domain "unbound" has no catalogue and is not replaced by the current one: "Open" stays
    // English although TarvoClient could translate it.
    const Case cases[] = {
        {"xsd", "element", "nodeType", "Tipo de nodo"}, {"xsd", "enum:nodeType", "text", "texto"},
        {"xsd", "attribute", "nodeType", "nodeType"},   {"xsd", nullptr, "Open", "Abierto (xsd)"},
        {"xsd", "", "Open", "Abierto (xsd)"},           {"TarvoClient", "element", "page", "p\u00e1gina"},
        {nullptr, "element", "page", "p\u00e1gina"},    {"", nullptr, "Open", "Abrir"},
        {"TarvoClient", nullptr, "page", "page"},       {"unbound", nullptr, "Open", "Open"},
    };
    for (const Case& c : cases)
    {
        const char* found = MessageCatalog::DPGetText(c.domain, c.context, c.msgid);
        // Must hold before the result is turned into a std::string, which may not be built from
        // null.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found), c.expected)
            << (c.domain != nullptr ? c.domain : "(null)") << " "
            << (c.context != nullptr ? c.context : "(null)") << " " << c.msgid;
        // Both sides are char pointers, so the check below compares addresses. A caller can
        // therefore tell an untranslated text by comparing pointers.
        if (c.expected == c.msgid)
            EXPECT_EQ(found, c.msgid) << "the text itself comes back";
    }
    // A null id gives null even when domain and context are valid.
    EXPECT_EQ(MessageCatalog::DPGetText("xsd", "element", nullptr), nullptr);
    // The binding would otherwise outlast this test and answer for "xsd" in later ones.
    MessageCatalog::UnloadDomain("xsd");
}
