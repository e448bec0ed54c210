// Hostile content files fed to every reader of content XML a user reaches: the import of
// tarvo-textstyles, the merge of an editor package at check-in (also packages that are bombs by
// themselves) and the content palette's placing of a node (the session's content reader, then the
// text insertion). Each ends quickly and small, with a clear error or a bounded result, and
// nothing is written half.
//
// Each run is measured in a process of its own: the tool is one, and the merge and the placing
// run in a death test's child, which says what came of the run and how much processor time and
// memory it took, and exits 0 only within the bounds. The bounds are generous (each case needs a
// fraction of them) so that a busy machine does not fail them; a reader without bounds misses them
// by far, and a limit on processor time ends such a run instead of letting it take the machine.
#include "tests/commonVrell/textstyles/TextStylesFixture.h"

#include "commonVrell/ContentManager/TarvoContentLayout.h"
#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/ContentManager/TarvoEditorPackageEntries.h"
#include "commonVrell/document/KivraDocument.h"

#include "common/TarvoCompression.h"
#include "common/TextConversions.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"
#include "session/TarvoSession.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <archive.h>
#include <archive_entry.h>
#include <xercesc/dom/DOM.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr double kCpuSeconds = 3.0;
constexpr long kMegabytes = 100;
// What a run may take before it is ended: a reader without bounds runs for minutes.
constexpr rlim_t kCpuLimitSeconds = 30;

// Internal entities that name each other: 406 bytes that expand to gigabytes.
std::string NestedEntities()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Story [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">";
    for (char name = 'b'; name <= 'i'; ++name)
    {
        xml += "<!ENTITY ";
        xml += name;
        xml += " \"";
        for (int i = 0; i < 10; ++i)
            xml += std::string("&") + static_cast<char>(name - 1) + ";";
        xml += "\">";
    }
    return xml + "]><Story>&i;</Story>";
}

// 22 KB whose internal subset gives every <P> 200 attributes by default: a million attributes
// within the node bound, which took 800 MB as a tree.
std::string DefaultedAttributes()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Story [<!ATTLIST P";
    for (int i = 0; i < 200; ++i)
        xml += " a" + std::to_string(i) + " CDATA \"v\"";
    xml += ">]><Story>";
    for (int i = 0; i < 4900; ++i)
        xml += "<P/>";
    return xml + "</Story>";
}

// One internal entity of 300,000 characters referred to 999 times, each reference in the markup
// `each` stands for: 303 KB within the expansion bound that built 300 million characters, 1.07 GB
// as text and 1.79 GB in one attribute value.
std::string ExpandedEntity(const std::string& head, const std::string& each, const std::string& tail)
{
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Story [<!ENTITY e \"" + std::string(300000, 'x') + "\">]>" + head;
    for (int i = 0; i < 999; ++i)
        xml += each;
    return xml + tail;
}

// One element given 999 attributes, each a reference to the entity: 311 KB whose values were all
// built before the element was counted, 604 MB.
std::string ExpandedAttributesOfOneElement()
{
    std::string attributes;
    for (int i = 0; i < 999; ++i)
        attributes += " a" + std::to_string(i) + "=\"&e;\"";
    return ExpandedEntity("<Story><P" + attributes, "", "/></Story>");
}

std::string NestedTables(int depth)
{
    std::string xml = "<Story>";
    for (int i = 0; i < depth; ++i)
        xml += "<?TABLE 1:1?><Table><?TABLECELL 0:0:1:1?><Cell>";
    xml += "deep";
    for (int i = 0; i < depth; ++i)
        xml += "</Cell></Table>";
    return xml + "</Story>";
}

// A case and what each reader makes of it, as patterns of the outcome it reports.
struct Hostile
{
    const char* name;
    std::string xml;
    std::string imported; // "status N" and the tool's error output
    std::string merged;   // the merge's outcome, as the EI content of a package
    std::string placed;   // the content reader's and the placing's outcome
};

const char* const kNotRead = "not read";

std::vector<Hostile> HostileFiles()
{
    const std::string depthRefused = "nested more than 512 levels deep";
    const std::string expansionRefused =
        "status 1.*cannot read the content XML: line 2: its entity references add more than 1000000 "
        "characters to the document";
    const std::string doctypeRefused = "refused: .*EI-12.xml.*document type declaration";
    return {
        {"NestedEntities", NestedEntities(), "status 1.*more than '1000' entity expansions",
         "refused: .*EI-12.xml.*document type declaration", kNotRead},
        {"InternalSubset",
         "<!DOCTYPE Story [<!ATTLIST Story a CDATA #IMPLIED><!ENTITY e \"entity text\">]><Story>&e;</Story>",
         "status 0", "refused: .*EI-12.xml.*document type declaration", kNotRead},
        {"DefaultedAttributes", DefaultedAttributes(),
         "status 1.*cannot read the content XML: line 2: a default value of the attribute 'a0' of 'P'",
         "refused: .*EI-12.xml.*document type declaration", kNotRead},
        {"ExpandedText", ExpandedEntity("<Story>", "&e;", "</Story>"), expansionRefused, doctypeRefused,
         kNotRead},
        {"ExpandedAttributeValue", ExpandedEntity("<Story><P a=\"", "&e;", "\"/></Story>"), expansionRefused,
         doctypeRefused, kNotRead},
        {"ExpandedAttributes", ExpandedEntity("<Story>", "<P a=\"&e;\"/>", "</Story>"), expansionRefused,
         doctypeRefused, kNotRead},
        {"ExpandedAttributesOfOneElement", ExpandedAttributesOfOneElement(), expansionRefused, doctypeRefused,
         kNotRead},
        {"HugeTable", "<Story>x<?TABLE 1000:1000?><Table/></Story>", "status 0", "merged 1",
         "placed 1 characters"},
        {"HugeIndices",
         "<Story><?TABLE 2:2?><?TRDIMENSIONS 4294967296:0:77:0:600?><Table><?TABLECELL 4294967296:0:1:1?>"
         "<Cell>a</Cell></Table></Story>",
         "status 0", "merged 1", "placed 0 characters"},
        {"NegativeIndices",
         "<Story><?TABLE 2:2?><?TRDIMENSIONS -1:0:77:0:600?><Table><?TABLECELL -1:-1:1:1?><Cell>a</Cell>"
         "</Table></Story>",
         "status 0", "merged 1", "placed 0 characters"},
        {"OverflowingSpan", "<Story><?TABLE 1:2?><Table><?TABLECELL 0:1:1:2147483647?></Table></Story>",
         "status 0", "merged 1", "placed 0 characters"},
        {"Xml12", "<?xml version=\"1.2\"?><a/>",
         "status 1.*cannot read the content XML: the document cannot be built",
         "refused: .*EI-12.xml of the editor package is not XML: the document cannot be built", kNotRead},
        {"Tables171Deep", NestedTables(171), "status 0", "merged 1", "placed 0 characters"},
        {"Tables4000Deep", NestedTables(4000), "status 1.*" + depthRefused, "refused: .*" + depthRefused,
         kNotRead},
        {"Truncated", "<Story><?TABLE 2:2?><Table><?TABLECELL 0:0:1:1?><Cell>ab",
         "status 1.*input ended before all started tags were ended",
         "refused: .*EI-12.xml of the editor package is not XML: line 1: input ended", kNotRead},
    };
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double CpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status, in kB.
long StatusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":"))
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

// Ends a runaway run: the processor time it has had, and kCpuLimitSeconds more.
void LimitProcessorTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto used = static_cast<rlim_t>(CpuSeconds(usage)) + 1;
    const rlimit limit{used + kCpuLimitSeconds, used + kCpuLimitSeconds};
    setrlimit(RLIMIT_CPU, &limit);
}

// What a run may take: processor seconds and megabytes of memory.
struct Bounds
{
    double seconds = kCpuSeconds;
    long megabytes = kMegabytes;
};

// In a death test's child: runs the work, says what came of it and what it took, and exits 0
// when that stayed within the bounds. The memory is the growth of the child's peak from where
// it stood before the work (the peak is reset first).
[[noreturn]] void RunBounded(const std::function<std::string()>& work, Bounds bounds = {})
{
    LimitProcessorTime();
    WriteFile("/proc/self/clear_refs", "5");
    const long before = StatusKilobytes("VmRSS");
    rusage start{};
    getrusage(RUSAGE_SELF, &start);
    std::string outcome;
    try
    {
        outcome = work();
    }
    catch (const std::exception& e)
    {
        outcome = std::string("exception: ") + e.what();
    }
    rusage end{};
    getrusage(RUSAGE_SELF, &end);
    const double seconds = CpuSeconds(end) - CpuSeconds(start);
    const long megabytes = (StatusKilobytes("VmHWM") - before) / 1024;
    std::fprintf(stderr, "outcome: %s\nprocessor time %.3f s, memory grown by %ld MB\n", outcome.c_str(),
                 seconds, megabytes);
    std::fflush(stderr);
    std::_Exit(seconds < bounds.seconds && megabytes < bounds.megabytes ? 0 : 1);
}

// An uncompressed tar header of a regular file (ustar), for packages made a piece at a time.
std::string TarHeader(const std::string& name, uint64_t size)
{
    std::string header(512, '\0');
    std::copy(name.begin(), name.end(), header.begin());
    const auto octal = [&header](std::size_t at, std::size_t width, uint64_t value)
    {
        for (std::size_t i = width - 1; i-- > 0; value >>= 3)
            header[at + i] = static_cast<char>('0' + (value & 7));
    };
    octal(100, 8, 0644);
    octal(108, 8, 0);
    octal(116, 8, 0);
    octal(124, 12, size);
    octal(136, 12, 0);
    header[156] = '0';
    std::copy_n("ustar\0"
                "00",
                8, header.begin() + 257);
    std::fill_n(header.begin() + 148, 8, ' ');
    unsigned sum = 0;
    for (const char c : header)
        sum += static_cast<unsigned char>(c);
    octal(148, 7, sum);
    return header;
}

std::string TarEntry(const std::string& name, const std::string& bytes)
{
    return TarHeader(name, bytes.size()) + bytes + std::string((512 - bytes.size() % 512) % 512, '\0');
}

// One compressed stream (gzip or bzip2) of the bytes; streams put one after the other read as
// the bytes put one after the other.
std::string Compressed(const std::string& bytes, bool bzip2)
{
    archive* writer = archive_write_new();
    if (bzip2)
        archive_write_add_filter_bzip2(writer);
    else
        archive_write_add_filter_gzip(writer);
    archive_write_set_format_raw(writer);
    archive_write_set_bytes_in_last_block(writer, 1);
    std::vector<char> out(bytes.size() + (1 << 16));
    std::size_t used = 0;
    archive_write_open_memory(writer, out.data(), out.size(), &used);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.data(), bytes.size());
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
    return {out.data(), used};
}

const std::string kDocumentXml = R"(<?xml version="1.0"?><TarvoEiDoc docid="0"><LAYOUT/><EIFILES>)"
                                 R"(<EIFILE idei="12" CONTENT="EI-12.xml" contentid="5" type="2"/>)"
                                 R"(</EIFILES></TarvoEiDoc>)";

class HostileContent : public testing::Test
{
protected:
    HostileContent()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        tarvo_.Register(session_);
        // A document the tool imports into, saved.
        host::Document& doc = App().NewDocument(L"target");
        textstyles_test::AddStory(doc, u"before");
        App().SaveDocumentAs(doc, juce::File(Target().string()));
        App().CloseDocument(doc);
    }
    ~HostileContent() override { App().CloseAll(); }

    host::Application& App() { return session_.GetApplication(); }
    fs::path Target() const { return folder_ / "target.tdoc"; }

    // The package of document.xml and the content of EI 12, gzip-compressed.
    std::wstring Package(const std::string& content)
    {
        const fs::path path = folder_ / "package.tarvoe";
        TarvoCompression archive(PathToWide(path));
        EXPECT_TRUE(archive.OpenForWrite());
        EXPECT_TRUE(archive.AddEntry(L"document.xml", kDocumentXml.data(), kDocumentXml.size()));
        EXPECT_TRUE(archive.AddEntry(L"EI-12.xml", content.data(), content.size()));
        EXPECT_TRUE(archive.Close());
        return PathToWide(path);
    }

    // What the merge made of the package: the EIs it handed to the session, or why it refused it.
    std::string Merge(const std::wstring& package)
    {
        host::Document& doc = App().NewDocument(L"merge");
        KivraDocument target(&doc, host::Database::kRootUID);
        target.SetDocId(90);
        target.SetDocKind(1);
        target.SetEIInfo(12, 12, 1001, true, true);
        try
        {
            TarvoContentManagerUtil(target, 0).MakeMerge(package);
        }
        catch (const std::exception& e)
        {
            return std::string("refused: ") + e.what();
        }
        return "merged " + std::to_string(tarvo_.MergePlacer().GetMerges().size());
    }

    // What the content palette made of the content: not read by the session, or the characters
    // its placing at a text selection inserted (the story as it was when it could not be placed).
    std::string Place(const std::string& content)
    {
        if (!tarvo_.ContentManager().PutContentEntity(6, 40, content))
            return kNotRead;
        host::Document& doc = App().NewDocument(L"placing");
        const host::UID frame = host::TextStories::CreateTextFrame(
            doc, doc.GetSpreads().front(), doc.GetLayers().front(), {0, 0, 300, 100}, u"0123456789");
        const host::UID story = host::TextStories::GetStory(doc, frame);
        App().SetTextSelection(frame, 2, 4);
        ContentRecord* record = tarvo_.ContentManager().GetContentRecord(6, 40, 1, 0);
        TarvoContentLayout().PlaceContent(record->GetDocument()->getDocumentElement(), record);
        ReleaseContentRecord(record);
        const std::u16string text = host::TextStories::GetText(doc, story);
        auto& ui = dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
        if (!ui.GetRecorded("alert").empty())
            return WideToUtf8(ui.GetRecorded("alert").back().text) +
                   (text == u"0123456789" ? " (story as it was)" : " (story changed)");
        // Two of the ten characters were selected, and replaced.
        return "placed " + std::to_string(static_cast<int>(text.size()) - 8) + " characters";
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_{tarvo::session::SessionSettings::Default()};
    TempFolder folder_{"hostile"};
};
} // namespace

TEST_F(HostileContent, TheToolsImportEndsInBoundsWithAnErrorOrAnOpenableDocument)
{
    for (const Hostile& c : HostileFiles())
    {
        SCOPED_TRACE(c.name);
        const fs::path in = folder_ / "in.xml", out = folder_ / "out.tdoc";
        WriteFile(in, c.xml);
        fs::remove(out);
        const ProgramResult run =
            RunChildProgram({TARVO_TEXTSTYLES_TOOL, "--config-home", (folder_ / "none").string(), "import",
                             in.string(), Target().string(), out.string()},
                            folder_.Path(), ChildErrors::Apart, kCpuLimitSeconds);
        const std::string outcome = "status " + std::to_string(run.status) + "\n" + run.err;
        EXPECT_THAT(outcome, testing::ContainsRegex(c.imported));
        EXPECT_LT(run.processorSeconds, kCpuSeconds);
        EXPECT_LT(run.peakMegabytes, kMegabytes) << "the whole tool, its own start included";
        if (run.status == 0)
            EXPECT_NO_THROW(App().CloseDocument(App().OpenDocument(juce::File(out.string()), false)))
                << "what the tool wrote opens again";
        else
            EXPECT_FALSE(fs::exists(out)) << "nothing written on an error";
        for (const auto& file : fs::directory_iterator(folder_.Path()))
            EXPECT_TRUE(file.path() == out ||
                        file.path().filename().string().find("out.tdoc") == std::string::npos)
                << "no part of a file left: " << file.path();
    }
}

TEST_F(HostileContent, TheEditorPackageMergeEndsInBoundsWithAnErrorOrTheContentMerged)
{
    for (const Hostile& c : HostileFiles())
    {
        SCOPED_TRACE(c.name);
        const std::wstring package = Package(c.xml);
        EXPECT_EXIT(RunBounded([&] { return Merge(package); }), testing::ExitedWithCode(0), c.merged.c_str());
    }
}

TEST_F(HostileContent, TheContentPalettesPlacingEndsInBoundsWithTheTextOrTheStoryAsItWas)
{
    for (const Hostile& c : HostileFiles())
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(RunBounded([&] { return Place(c.xml); }), testing::ExitedWithCode(0), c.placed.c_str());
    }
}

// Packages that are hostile by themselves: an entry that inflates to a gigabyte from a few bytes of
// bzip2 or about a megabyte of gzip; as many entries as a package may hold, most in front of those
// the merge reads, which are found in one pass over the archive; one entry more than that, all
// of them content files the merge would keep, which is refused before it holds them; and a
// package of a few hundred kilobytes whose content entry, within what the package may inflate to,
// is 20 MB of empty elements, five million nodes that took a gigabyte and 20 s as a tree: the
// most nodes a package may build (about 200 bytes each) take a few hundred megabytes.
TEST_F(HostileContent, PackagesThatInflateWithoutBoundOrHoldManyEntriesEndInBounds)
{
    struct Case
    {
        const char* name;
        std::function<std::string()> bytes;
        const char* merged;
        Bounds bounds = {};
    };
    // 1 GiB of zeros as the same compressed stream of 4 MiB, 256 times over.
    const auto bomb = [](bool bzip2)
    {
        const uint64_t chunk = 4 << 20, copies = 256;
        const std::string zeros = Compressed(std::string(chunk, '\0'), bzip2);
        std::string file = Compressed(TarHeader("previews/bomb.png", chunk * copies), bzip2);
        for (uint64_t i = 0; i < copies; ++i)
            file += zeros;
        return file + Compressed(TarEntry("document.xml", kDocumentXml) +
                                     TarEntry("EI-12.xml", "<CONTENT/>") + std::string(1024, '\0'),
                                 bzip2);
    };
    // `count` empty entries of the names given, then the two the merge reads.
    constexpr int kMaxEntries = static_cast<int>(TarvoEditorPackageEntries::kMaxEntries);
    const auto manyEntries = [&](const std::function<std::wstring(int)>& name, int count)
    {
        const fs::path path = folder_ / "many.tarvoe";
        TarvoCompression archive(PathToWide(path));
        EXPECT_TRUE(archive.OpenForWrite());
        for (int i = 0; i < count; ++i)
            archive.AddEntry(name(i), "", 0);
        archive.AddEntry(L"document.xml", kDocumentXml.data(), kDocumentXml.size());
        archive.AddEntry(L"EI-12.xml", "<CONTENT/>", 10);
        EXPECT_TRUE(archive.Close());
        return ReadFile(path);
    };
    // Empty elements, one in sixteen of another name so that the package is not too small to
    // inflate to them.
    const auto manyElements = [&]
    {
        std::string content = "<CONTENT>";
        std::mt19937 random(7);
        for (int i = 0; i < 5'000'000; ++i)
            content += random() % 16 == 0 ? "<Q/>" : "<P/>";
        content += "</CONTENT>";
        const std::string bytes = ReadFile(WideToPath(Package(content)));
        EXPECT_GE(TarvoEditorPackageEntries::InflateLimit(bytes.size()), content.size() + (1 << 20))
            << "the package inflates within its bound: the nodes are what stops it";
        return bytes;
    };
    const Case cases[] = {
        {"Bzip2Bomb", [&] { return bomb(true); }, "refused: .*cannot be read: it inflates to more than"},
        {"GzipBomb", [&] { return bomb(false); }, "refused: .*cannot be read: it inflates to more than"},
        {"ManyEntries",
         [&]
         { return manyEntries([](int i) { return L"previews/" + std::to_wstring(i); }, kMaxEntries - 2); },
         "merged 1"},
        {"TooManyEntries",
         [&]
         {
             // EIs the document does not name (no EI-12.xml among them).
             return manyEntries([](int i) { return L"EI-9" + std::to_wstring(i) + L".xml"; },
                                kMaxEntries - 1);
         },
         "refused: .*cannot be read: it holds more than 100000 entries"},
        {"ManyElements",
         manyElements,
         "refused: .*cannot be read: its XML builds more than 1000000 nodes \\(EI-12.xml passes the bound\\)",
         {12, 400}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = folder_ / "hostile.tarvoe";
        WriteFile(path, c.bytes());
        ASSERT_LT(fs::file_size(path), 2u << 20);
        EXPECT_EXIT(RunBounded([&] { return Merge(PathToWide(path)); }, c.bounds), testing::ExitedWithCode(0),
                    c.merged);
    }
}
