// The host's document utility that checks a document's file: what the user reads in its alert for
// a sound file, a document never saved, a file another program changed or damaged, and one that
// is gone; the check itself changes neither the file nor the document. Under AddressSanitizer
// too: SQLite's findings quote what the damaged file holds, byte for byte.
#include "host/kernel/DocumentUtilities.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fmt/format.h>

#include <functional>

using namespace host;

namespace
{
class DocumentUtilitiesTest : public ::testing::Test
{
protected:
    DocumentUtilitiesTest()
    {
        auto scripted = std::make_unique<ScriptedFrontEnd>();
        ui_ = scripted.get();
        session_.GetUserInterface().SetFrontEnd(std::move(scripted));
    }

    // A page, a frame and two black-box entries, one large enough to stay in the file.
    Document& MakeDocument()
    {
        Document& doc = session_.GetApplication().NewDocument(L"Diario", 1);
        doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {20, 20, 100, 50},
                        FrameContent::Graphic);
        doc.SetBlackBoxData(Database::kRootUID, 0xC1A00, juce::MemoryBlock("record", 6));
        doc.SetBlackBoxData(Database::kRootUID, 0xC1A14, juce::MemoryBlock(100 * 1024, true));
        return doc;
    }

    Document& SavedDocument()
    {
        Document& doc = MakeDocument();
        session_.GetApplication().SaveDocumentAs(doc, juce::File(file_.string()));
        return doc;
    }

    // As another program writes the file, through SQLite.
    void Change(const char* sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.string().c_str(), &db), SQLITE_OK);
        const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(code, SQLITE_OK) << sql;
    }

    RecordedUI LastAlert() const
    {
        const auto alerts = ui_->GetRecorded("alert");
        return alerts.empty() ? RecordedUI{} : alerts.back();
    }

    TempFolder folder_;
    std::filesystem::path file_ = folder_ / "Diario.tdoc";
    Session session_;
    ScopedExecutionContext context_{session_};
    ScriptedFrontEnd* ui_ = nullptr;
};

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}
} // namespace

TEST_F(DocumentUtilitiesTest, ASoundFileIsToldWithWhatItHoldsAndStaysAsItWas)
{
    Document& doc = SavedDocument();
    const std::string before = ReadWholeFile(file_);
    const int levels = doc.CountUndoLevels();

    const std::wstring text = DocumentUtilities::CheckFile(doc);
    const RecordedUI alert = LastAlert();
    EXPECT_EQ(alert.title, L"Check Document File");
    EXPECT_EQ(alert.text, text);
    EXPECT_EQ(alert.icon, AlertIcon::Information);
    const std::wstring path = juce::String(file_.string()).toWideCharPointer();
    EXPECT_EQ(text.rfind(L"The file \"" + path + L"\" of the document \"Diario\" is sound: ", 0), 0u) << text;
    EXPECT_TRUE(Contains(text, L" objects and ")) << text;
    EXPECT_TRUE(Contains(text, L"stored data block")) << text;
    EXPECT_FALSE(Contains(text, L"not in it yet")) << text;
    EXPECT_EQ(ReadWholeFile(file_), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.CountUndoLevels(), levels);

    // An edit since the save is not in the file, and the alert says so.
    doc.SetObjectName(doc.GetSpreads().front(), L"Portada");
    EXPECT_TRUE(Contains(DocumentUtilities::CheckFile(doc),
                         L" The changes made since it was last saved are not in it yet."));
}

TEST_F(DocumentUtilitiesTest, EachProblemIsNamed)
{
    struct Case
    {
        const char* name;
        std::function<void()> harm; // after the save
        std::vector<std::wstring> told;
    };
    const std::vector<Case> cases = {
        {"never saved", nullptr, {L"The document \"Diario\" has no file yet: save it, then check its file."}},
        {"data cut short",
         [this] { Change("UPDATE payloads SET size = size + 1"); },
         {L"another program changed it since this program read or saved it",
          L"black-box data have another size than recorded"}},
        {"data gone",
         [this] { Change("DELETE FROM payload_parts; DELETE FROM payloads"); },
         {L"another program changed it", L"black-box entries name data the file lacks"}},
        {"file gone",
         [this] { std::filesystem::remove(file_); },
         {L"it was deleted, moved or replaced since this program read it"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Document& doc = c.harm ? SavedDocument() : MakeDocument();
        if (c.harm)
            c.harm();
        const std::wstring text = DocumentUtilities::CheckFile(doc);
        for (const std::wstring& part : c.told)
            EXPECT_TRUE(Contains(text, part)) << text;
        EXPECT_FALSE(Contains(text, L"is sound")) << text;
        EXPECT_EQ(LastAlert().icon, c.harm ? AlertIcon::Error : AlertIcon::Warning);
        session_.GetApplication().CloseAll();
        std::filesystem::remove(file_);
    }
}

// Another program damages the schema of the open document's file with a table whose name is not
// UTF-8; SQLite's finding quotes the name, which the alert shows with replacement characters.
TEST_F(DocumentUtilitiesTest, ANameInTheFileThatIsNotUtf8IsShownWithReplacementCharacters)
{
    struct Case
    {
        const char* what;
        std::string name;
        std::wstring shown;
    };
    const std::vector<Case> cases = {
        {"stray continuation bytes", std::string(600, '\x80'), std::wstring(600, L'\xFFFD')},
        {"a stray byte after good text", "p\xC3\xA1ginas\x80", L"p\xE1ginas\xFFFD"},
        {"an overlong form", "\xC0\xAFx\xE0\x80\xAF", L"\xFFFD\xFFFDx\xFFFD\xFFFD\xFFFD"},
        {"a sequence cut short", "ab\xE2\x82", L"ab\xFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Document& doc = SavedDocument();
        std::string hex;
        for (const char byte : c.name)
            hex += fmt::format("{:02X}", static_cast<unsigned char>(byte));
        // A row written into the schema as it stands, and its version moved on, so that the
        // open document's connection reads the schema again.
        Change(("PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('table', CAST(x'" + hex +
                "' AS TEXT), 'objects', 0, 'CREATE TABLE x('); PRAGMA schema_version = 1000;")
                   .c_str());

        const std::wstring text = DocumentUtilities::CheckFile(doc);
        EXPECT_TRUE(Contains(text, L"malformed database schema (" + c.shown + L")"))
            << juce::String(text.c_str());
        EXPECT_EQ(LastAlert().text, text);
        EXPECT_EQ(LastAlert().icon, AlertIcon::Error);
        session_.GetApplication().CloseAll();
        std::filesystem::remove(file_);
    }
}
