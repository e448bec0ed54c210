// The merge of an editor package into the open layout document through the session's merge:
// which EIs are handed over, in which order, and the packages that merge nothing.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/document/WorkflowSeams.h"

#include "common/NorlaException.h"
#include "common/SafeXmlParser.h"
#include "common/TarvoCompression.h"
#include "common/TextConversions.h"

#include <gmock/gmock.h>

#include <random>

namespace
{
using MergeCall = tarvo::session::SessionMergePlacer::Merge;

// EI 12 is listed twice, with contentid 5 and then 9, so the id that reaches the merge tells which
// EIFILE was used. EI 13 carries type 1, the type of an image EI.
constexpr const char* kDocument = R"(<?xml version="1.0"?><TarvoEiDoc docid="0"><LAYOUT/><EIFILES>)"
                                  R"(<EIFILE idei="12" CONTENT="EI-12.xml" contentid="5" type="2"/>)"
                                  R"(<EIFILE idei="13" CONTENT="EI-13.xml" contentid="0" type="1"/>)"
                                  R"(<EIFILE idei="14" CONTENT="EI-14.xml" contentid="0" type="2"/>)"
                                  R"(<EIFILE idei="12" CONTENT="EI-12.xml" contentid="9" type="2"/>)"
                                  R"(</EIFILES></TarvoEiDoc>)";

// Each test writes a real archive to disk and lets the merge read it back. The placer of the
// fixture's session logs the calls it gets, and the tests read that log and the accepted merges.
// The 90 given to the document here comes back as the first field of every expected MergeCall.
class package_merge : public KivraFixture
{
protected:
    package_merge() : doc_(NewServerDocument(L"merge", 1, 90))
    {
        // All three EIs of kDocument are made known to the document, so an EI missing from the
        // merges was skipped for its type or because it was left out, not for being unknown here.
        for (int32_t ei : {12, 13, 14})
            doc_.SetEIInfo(ei, ei, 1001, true, true);
    }
    // A package of the entries given, name then bytes.
    std::wstring Package(const std::vector<std::pair<std::wstring, std::string>>& entries)
    {
        // Every package goes to the same path, so a package has to be merged before the next one
        // is built.
        const std::wstring path = Path("package.tarvoe");
        TarvoCompression archive(path);
        EXPECT_TRUE(archive.OpenForWrite());
        for (const auto& [name, bytes] : entries)
            EXPECT_TRUE(archive.AddEntry(name, bytes.data(), bytes.size()));
        // The archive is closed before its path is handed out, so that the merge opens a finished
        // file. A failing step is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(archive.Close());
        return path;
    }
    std::wstring FullPackage()
    {
        // There is no EI-13.xml although kDocument names it: an image EI must be skipped before
        // its entry is looked for. The lastid of 7 is the value read back from the session's
        // record after a merge.
        return Package({{L"document.xml", kDocument},
                        {L"EI-12.xml", R"(<CONTENT lastid="7"><P nodeid="7">nuevo</P></CONTENT>)"},
                        {L"EI-14.xml", R"(<CONTENT lastid="2"/>)"}});
    }
    // EIs 12 and 13 (both merged), of the contents given.
    std::wstring TwoEIs(const std::string& content12, const std::string& content13)
    {
        // EI 14 is not named here, so leaving it out, as the shared Merge call does, changes
        // nothing for these packages.
        return Package({{L"document.xml", R"(<TarvoEiDoc><EIFILES><EIFILE idei="12" type="2"/>)"
                                          R"(<EIFILE idei="13" type="2"/></EIFILES></TarvoEiDoc>)"},
                        {L"EI-12.xml", content12},
                        {L"EI-13.xml", content13}});
    }
    // Content of that many nodes, empty elements of two names so that a package of them is not
    // too small to inflate to them.
    static std::string ManyElements(XMLSize_t nodes)
    {
        // The root counts as one of the nodes and the loop therefore starts at 1: for 4 nodes it
        // appends three children to CONTENT.
        std::string content = "<CONTENT>";
        // The fixed seed gives the same sequence on every run, so the content and the size of its
        // package do not vary between runs.
        std::mt19937 random(7);
        for (XMLSize_t i = 1; i < nodes; ++i)
            content += random() % 4 == 0 ? "<Q/>" : "<P/>";
        return content + "</CONTENT>";
    }
    // The left-out EIs and the source are set before MakeMerge, which does the work at once. Its
    // failures arrive as exceptions and pass through here to the test. The source id 3 is the one
    // seen in the logged "9 3 " call.
    void Merge(const std::wstring& package, std::set<int32_t> leftOut)
    {
        TarvoContentManagerUtil merge(doc_, 0);
        merge.SetEIs(std::move(leftOut));
        merge.SetMergeSource(3, L"source");
        merge.MakeMerge(package);
    }
    // This refers to the live log, which keeps growing through a test. A test that wants the calls
    // of one merge notes the size first and looks only at what follows.
    const std::vector<std::wstring>& Calls() { return tarvo_.MergePlacer().GetCalls(); }

    KivraDocument doc_;
};
} // namespace

TEST_F(package_merge, OnlyTheEIsNotLeftOutAndNotImagesAreMergedOnce)
{
    const std::wstring package = FullPackage();
    Merge(package, {14});
    // Of the four EIFILEs, the first 12 is kept, 13 falls out by its type, 14 is left out and the
    // second 12 is a repeat. What remains is one call for the package and one for EI 12.
    EXPECT_EQ(Calls(), (std::vector<std::wstring>{L"9 3 " + package, L"4 12"}));
    EXPECT_EQ(tarvo_.MergePlacer().GetMerges(), (std::vector<MergeCall>{{90, 10, 12, 5}}))
        << "the first EIFILE wins";
    // The record is asked for after the merge, so its last node id of 7 must come from the lastid
    // of the packed EI-12.xml. The caller releases the record once it has read it.
    ContentRecord* record = tarvo_.ContentManager().GetContentRecord(6, 12, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetLastNodeId(), 7) << "the merged content is the session's now";
    ReleaseContentRecord(record);
}

TEST_F(package_merge, TheIdMapNamesTheTargetEI)
{
    TarvoContentManagerUtil merge(doc_, 0);
    merge.SetEIs({14});
    // Only the target changes: the content still comes from the EI-12.xml entry and keeps
    // contentid 5, while the merge is placed under EI 120.
    merge.SetIdMap({{12, 120}});
    merge.MakeMerge(FullPackage());
    EXPECT_EQ(tarvo_.MergePlacer().GetMerges(), (std::vector<MergeCall>{{90, 10, 120, 5}}));
}

TEST_F(package_merge, PackagesThatMergeNothingOrFailAreErrors)
{
    struct Case
    {
        const char* name;
        // The package is built by a function on the case's own turn, because all of them share one
        // path and would otherwise replace each other before being merged.
        std::function<std::wstring()> package;
        std::set<int32_t> refused;
        std::string error;
        // These are the beginnings of the expected calls, since the first one ends in the
        // package's path. Their number is compared exactly, so an empty list means that the
        // session was not called at all.
        std::vector<std::wstring> calls;
    };
    const std::wstring missing = Path("none.tarvoe");
    const Case cases[] = {
        {"no file", [&] { return missing; }, {}, "Invalid file: " + WideToUtf8(missing), {}},
        {"no document.xml",
         [&] {
             return Package({{L"EI-12.xml", "<CONTENT/>"}});
         },
         {},
         "document.xml",
         {}},
        {"a document.xml that is no XML",
         [&] {
             return Package({{L"document.xml", "<TarvoEiDoc>"}});
         },
         {},
         "document.xml",
         {}},
        {"the session refuses an EI", [&] { return FullPackage(); }, {12}, "EI 12", {L"9 3 ", L"4 12"}},
        // Every entry is read before the first EI is placed: nothing of the package is placed.
        {"an EI's entry that is no XML after one that is",
         [&] { return TwoEIs(R"(<CONTENT lastid="7"><P nodeid="7">nuevo</P></CONTENT>)", "<CONTENT>"); },
         {},
         "EI-13.xml of the editor package is not XML",
         {}},
        {"two entries that build more nodes together than a package may",
         [&]
         {
             // Either half alone is within the bound. The error therefore depends on a count that
             // runs on over the entries of the package, with the nodes of document.xml on top of
             // the two halves.
             const std::string half = ManyElements(SafeXmlParser::kMaxNodes / 2);
             return TwoEIs(half, half);
         },
         {},
         "cannot be read: its XML builds more than 1000000 nodes (EI-13.xml passes the bound)",
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tarvo::session::SessionMergePlacer& placer = tarvo_.MergePlacer();
        // The set replaces the one of the case before, so an empty set lifts an earlier refusal.
        placer.RefuseMerges(c.refused);
        const std::size_t before = Calls().size();
        const std::wstring package = c.package();
        try
        {
            Merge(package, {14});
            // This records the failure without leaving the loop, so the call checks below and the
            // remaining cases still run.
            ADD_FAILURE() << "merged";
        }
        catch (const NorlaException& e)
        {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.error));
        }
        // The size must match before the loop below indexes the log from before onwards, hence
        // ASSERT and not EXPECT.
        ASSERT_EQ(Calls().size() - before, c.calls.size());
        for (std::size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_TRUE(Calls()[before + i].starts_with(c.calls[i])) << WideToUtf8(Calls()[before + i]);
    }
    // A refused EI leaves its "4 12" in the call log but no entry among the merges, so this list
    // is still empty after all the cases.
    EXPECT_TRUE(tarvo_.MergePlacer().GetMerges().empty());
}

TEST_F(package_merge, TheWorkflowsMergeReportsARefusalAsAFailedMerge)
{
    // The same refusal that makes MakeMerge throw comes out of the workflow as false. Once it is
    // lifted, the same document takes a freshly built package of the same content, so the failed
    // attempt does not block a later one.
    tarvo_.MergePlacer().RefuseMerges({12});
    WorkflowSeams::EditorPackageMerge leavingOut14;
    leavingOut14.leftOut = {14};
    EXPECT_FALSE(Workflow().mergeEditorPackage(doc_, FullPackage(), leavingOut14));
    tarvo_.MergePlacer().RefuseMerges({});
    EXPECT_TRUE(Workflow().mergeEditorPackage(doc_, FullPackage(), leavingOut14));
}

// The workflow's merge hands the merge its id map and its source as given.
TEST_F(package_merge, TheWorkflowsMergeHandsOnTheIdMapAndTheSource)
{
    const std::wstring package = FullPackage();
    const std::size_t before = Calls().size();
    // The fields are the left-out EIs, the id map, the source's id and its name, in that order.
    // The 4 in "9 4 " is this source id, while the 4 in "4 120" is the start of every EI's call,
    // as in "4 12".
    const WorkflowSeams::EditorPackageMerge what{{14}, {{12, 120}}, 4, L"elsewhere"};
    EXPECT_TRUE(Workflow().mergeEditorPackage(doc_, package, what));
    EXPECT_EQ(std::vector<std::wstring>(Calls().begin() + static_cast<std::ptrdiff_t>(before), Calls().end()),
              (std::vector<std::wstring>{L"9 4 " + package, L"4 120"}));
    EXPECT_EQ(tarvo_.MergePlacer().GetMerges(), (std::vector<MergeCall>{{90, 10, 120, 5}}));
}
