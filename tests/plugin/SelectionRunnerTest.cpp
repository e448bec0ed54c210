// Following the selection in tarvo-host as a user works: a box of an EI that is not checked out
// makes the suppressed UI refuse edits while it is selected; the EI remembered from a selected
// box gives an insertion point where the text tool's selection starts, which the saved file keeps.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "session/api/SessionInterfaceIDs.h"

#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

namespace
{
bool Has(const std::string& output, const std::string& line)
{
    return output.find(line + "\n") != std::string::npos;
}
} // namespace

TEST_F(CompanionWithRunner, TheSelectionDecidesEditsAndWhereAnInsertionPointGoes)
{
    const auto file = home_ / "Trabajo.tdoc";
    const auto saved = home_ / "Guardado.tdoc";
    host::UID frame = host::kInvalidUID;
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Trabajo", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(77);
        handle.SetDocKind(kKivraDocLayout);
        handle.SetEIInfo(6, 6, 0, false, false);
        handle.SaveRecord();
        frame = host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(), doc.GetLayers().front(),
                                                   {40, 60, 300, 40}, u"Uno dos");
        KivraPageItem box(&doc, frame);
        box.SetEIId(6);
        box.SetEIType(101);
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
    }
    const std::string uid = std::to_string(frame);
    // The script ends the host: it is run to its end, not waited for as a service.
    const ProgramResult end = RunHostScript("open " + file.string() +
                                            "\n"
                                            "waitfor document 5\n"
                                            "select " +
                                            uid +
                                            "\n"
                                            "suppressed action 0x2C05\n"
                                            "menu Tarvo:Entities:Remember EI for Insertion Point\n"
                                            "menus\n"
                                            "tool text\n"
                                            "selecttext " +
                                            uid +
                                            " 4 4\n"
                                            "suppressed action 0x2C05\n"
                                            "uiscaling 1.5\n"
                                            "menus\n"
                                            "menu Tarvo:Entities:Create Insertion Point\n"
                                            "saveas " +
                                            saved.string() +
                                            "\n"
                                            "quit\n");
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    const std::string& out = end.out;

    // The selected box's EI is not checked out: edits are refused, not with the text selection.
    const auto first = out.find("action 0x2C05: ");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.substr(first, out.find('\n', first) - first), "action 0x2C05: disable 1, hide 0");
    const auto second = out.find("action 0x2C05: ", first + 1);
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_EQ(out.substr(second, out.find('\n', second) - second), "action 0x2C05: disable 0, hide 0");

    // With the pointer tool the insertion point cannot be made; with the text tool it can.
    const auto menusAgain = out.rfind("Layout:Insert Pages... [");
    ASSERT_NE(menusAgain, std::string::npos) << out;
    EXPECT_TRUE(Has(out.substr(0, menusAgain), "Tarvo:Entities:Create Insertion Point [disabled]")) << out;
    EXPECT_TRUE(Has(out.substr(menusAgain), "Tarvo:Entities:Create Insertion Point [enabled]")) << out;
    EXPECT_EQ(out.find("alert: "), std::string::npos) << out;

    // The saved story holds the insertion point of EI 6 where the text selection started.
    host::Document& reopened = session_->GetApplication().OpenDocument(juce::File(saved.string()), false);
    const host::UID story = host::TextStories::GetStory(reopened, frame);
    EXPECT_EQ(host::TextStories::GetText(reopened, story), u"Uno \uFEFFdos");
    bool found = false;
    for (const host::CustomRange& range : host::CustomTextAttributes::GetAt(reopened, story, 4))
        if (range.attributeClass == tarvo::session::kInsPointAttributeClass)
            found = range.value == host::AttributeValue::Int32(6);
    EXPECT_TRUE(found);
}
