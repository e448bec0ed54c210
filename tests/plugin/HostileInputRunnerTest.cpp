// Hostile input met in tarvo-host as a user meets it: a query answer in SOAP's multi-reference
// encoding (records written once and referred to from other places of the list), and a document
// another program wrote with a name that is not UTF-8, saved under another name and opened again.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/HostFileRows.h"

#include "soap/Commands/SCExecuteQuery.h"

#include "host/files/DocumentFile.h"

TEST_F(CompanionWithRunner, AQueryAnswerReferringToOneRecordListsItWhereverItIsReferredTo)
{
    ServeDemoFixture();
    // Five of the fixture's entities; the fourth and fifth places refer to the second record.
    const std::vector<int> entities = StandInServer().Store().Ids(6);
    ASSERT_GE(entities.size(), 3u);
    std::vector<WireItem> ids, records;
    for (int i = 0; i < 5; ++i)
    {
        const int id = entities[static_cast<size_t>(i < 3 ? i : 1)];
        ids.push_back(
            WireItem::Array({WireItem::Int(id), WireItem::Int(6), WireItem::Empty(), WireItem::Int(14)}));
        records.push_back(*StandInServer().Store().Find(6, id));
    }
    ScriptedReply reply;
    reply.data =
        WireItem::Array({WireItem::Array(std::move(ids)), WireItem::Int(5), WireItem::Array(records)});
    reply.sharedItems = {{{2, 3}, {2, 1}}, {{2, 4}, {2, 1}}};
    StandInServer().ScriptReply(SCExecuteQuery::kCode, reply);

    const ProgramResult run = RunHostScript("query run 15\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(LinesStartingWith(run.out, "query: "), std::vector<std::string>{"query: total 5"}) << run.out;
    const std::vector<std::string> items = LinesStartingWith(run.out, "item: ");
    ASSERT_EQ(items.size(), 5u) << run.out;
    EXPECT_EQ(items[0].rfind("item: 6 " + std::to_string(entities[0]) + " ", 0), 0u) << items[0];
    EXPECT_EQ(items[1].rfind("item: 6 " + std::to_string(entities[1]) + " ", 0), 0u) << items[1];
    EXPECT_EQ(items[3], items[1]);
    EXPECT_EQ(items[4], items[1]);
}

TEST_F(CompanionWithRunner, ADocumentWithANameThatIsNotUtf8IsSavedAsAFileThatOpens)
{
    // A document whose front object carries a property named in Latin-1 ("Año").
    const auto other = home_ / "other.tdoc";
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Otro", 1);
        doc.SetProperty(host::Database::kRootUID, "A~o", "value");
        session_->GetApplication().SaveDocumentAs(doc, juce::File(other.string()));
        session_->GetApplication().CloseAll();
    }
    RewriteObjectRow(other, host::Database::kRootUID, "A~o", "A\xf1o");

    const auto saved = home_ / "saved.tdoc";
    const ProgramResult run = RunHostScript("open " + other.string() + "\nsaveas " + saved.string() +
                                            "\nclose\nopen " + saved.string() + "\nclose\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const juce::ValueTree root =
        host::DocumentFile::Read(juce::File(saved.string()), host::FileKind::Document);
    EXPECT_EQ(
        root.getProperty(juce::Identifier(juce::String(juce::CharPointer_UTF8("A\xc3\xb1o")))).toString(),
        "value")
        << root.toXmlString();
}
