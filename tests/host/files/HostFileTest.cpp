// The host's file format: round trips of every kind of tree, and refusals of damaged, foreign and
// other-version files, each naming the file.
#include "host/files/HostFile.h"
#include "host/files/DocumentFile.h"
#include "host/files/StoredBlob.h"
#include "host/kernel/HostError.h"
#include "host/model/Database.h"
#include "host/model/Document.h"
#include "tests/host/RandomBytes.h"
#include "tests/support/HostFileRows.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace host;

namespace
{
juce::File ToFile(const std::filesystem::path& path)
{
    return juce::File(path.string());
}

juce::ValueTree Object(const char* type, juce::int64 uid)
{
    juce::ValueTree node{juce::Identifier(type)};
    node.setProperty(ids::uid, uid, nullptr);
    return node;
}

juce::ValueTree Box(juce::int64 key, const juce::var& data)
{
    juce::ValueTree box(ids::blackBox);
    box.setProperty(ids::key, key, nullptr);
    box.setProperty(ids::data, data, nullptr);
    return box;
}

// The same tree with every stored value read, for comparing trees by their contents.
juce::ValueTree Loaded(const juce::ValueTree& tree)
{
    juce::ValueTree copy = tree.createCopy();
    std::function<void(juce::ValueTree)> load = [&](juce::ValueTree node)
    {
        for (int i = 0; i < node.getNumProperties(); ++i)
            if (const StoredBlob* stored = StoredBlob::From(node.getProperty(node.getPropertyName(i))))
                node.setProperty(node.getPropertyName(i), stored->Load(), nullptr);
        for (auto child : node)
            load(child);
    };
    load(copy);
    return copy;
}

struct RoundTrip
{
    const char* name;
    std::function<juce::ValueTree()> make;
};

const RoundTrip kRoundTrips[] = {
    {"root only", [] { return Object("Document", 1); }},
    {"every kind of value",
     []
     {
         juce::ValueTree root = Object("Document", 1);
         root.setProperty("int", 42, nullptr);
         root.setProperty("negative", -70000, nullptr);
         root.setProperty("undefined", juce::var::undefined(), nullptr);
         root.setProperty("int64", juce::int64{1} << 40, nullptr);
         root.setProperty("double", 2.5, nullptr);
         root.setProperty("true", true, nullptr);
         root.setProperty("false", false, nullptr);
         root.setProperty("text", juce::String(juce::CharPointer_UTF8("caf\xc3\xa9 \xe2\x82\xac")), nullptr);
         root.setProperty("empty text", juce::String(), nullptr);
         root.setProperty("bytes", RandomBytes(300, 1), nullptr);
         root.setProperty("void", juce::var(), nullptr);
         return root;
     }},
    {"objects inside parts without a UID, in order",
     []
     {
         juce::ValueTree root = Object("Document", 1);
         juce::ValueTree story = Object("Story", 2);
         juce::ValueTree strands("Strands");
         strands.appendChild(juce::ValueTree("Run").setProperty("length", 5, nullptr), nullptr);
         strands.appendChild(Object("Frame", 7), nullptr);
         strands.appendChild(juce::ValueTree("Run").setProperty("length", 3, nullptr), nullptr);
         story.appendChild(Object("Table", 3), nullptr);
         story.appendChild(strands, nullptr);
         story.appendChild(Object("Table", 4), nullptr);
         root.appendChild(story, nullptr);
         root.setProperty(ids::nextUID, juce::int64{8}, nullptr);
         return root;
     }},
    {"black boxes small, empty, large, repeated keys and among other parts",
     []
     {
         juce::ValueTree root = Object("Document", 1);
         root.appendChild(Box(7, RandomBytes(100, 2)), nullptr);
         root.appendChild(juce::ValueTree("Settings").setProperty("a", 1, nullptr), nullptr);
         root.appendChild(Box(8, juce::MemoryBlock()), nullptr);
         root.appendChild(Box(0xFFFFFFFF, RandomBytes(200 * 1024, 3)), nullptr);
         root.appendChild(Box(7, RandomBytes(10, 4)), nullptr);
         juce::ValueTree page = Object("Page", 2);
         page.appendChild(Box(7, RandomBytes(70 * 1024, 5)), nullptr);
         root.appendChild(page, nullptr);
         // A black box inside a part without a UID travels with that part.
         juce::ValueTree part("Part");
         part.appendChild(Box(9, RandomBytes(20, 6)), nullptr);
         root.appendChild(part, nullptr);
         return root;
     }},
};

class HostFileRoundTrip : public testing::TestWithParam<RoundTrip>
{
};
} // namespace

TEST_P(HostFileRoundTrip, WritesAndReadsTheSameTreeAndAgainAfterASaveOfItsOwn)
{
    TempFolder folder;
    const juce::File file = ToFile(folder / "round.tdoc");
    const juce::ValueTree tree = GetParam().make();
    DocumentFile::Write(file, FileKind::Document, tree);
    DocumentFile::Opened opened = DocumentFile::Open(file, FileKind::Document);
    EXPECT_TRUE(Loaded(opened.root).isEquivalentTo(tree)) << opened.root.toXmlString();

    // Written again whole from a tree whose large values stand in the file.
    const juce::File copy = ToFile(folder / "copy.tdoc");
    DocumentFile::Write(copy, FileKind::Document, opened.root);
    EXPECT_TRUE(Loaded(DocumentFile::Read(copy, FileKind::Document)).isEquivalentTo(tree));
}

INSTANTIATE_TEST_SUITE_P(Trees, HostFileRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

namespace
{
class HostFileRefusal : public testing::Test
{
protected:
    void SetUp() override
    {
        Document doc(L"d");
        const UID layer = doc.CreateLayer(L"L");
        const UID spread = doc.CreateSpread();
        doc.CreateFrame(spread, layer, {0, 0, 10, 10}, FrameContent::Text);
        doc.SetBlackBoxData(Database::kRootUID, 5, RandomBytes(100 * 1024, 7));
        DocumentFile::Write(good_, FileKind::Document, doc.GetRoot());
        good_.loadFileAsData(bytes_);
    }

    std::string RefusalOf(const juce::MemoryBlock& bytes, FileKind kind = FileKind::Document)
    {
        WriteWholeFile(bad_.getFullPathName().toStdString(),
                       std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
        try
        {
            DocumentFile::Open(bad_, kind);
        }
        catch (const HostError& e)
        {
            return e.what();
        }
        return "accepted";
    }

    // The good file changed through SQLite itself (a file SQLite finds sound, with a bad content).
    juce::MemoryBlock Tampered(const std::string& sql, const std::vector<uint8_t>& bytes = {})
    {
        const juce::File copy = ToFile(folder_ / "tampered.tdoc");
        copy.replaceWithData(bytes_.getData(), bytes_.getSize());
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(copy.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_blob(statement, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        juce::MemoryBlock result;
        copy.loadFileAsData(result);
        return result;
    }

    static void PatchBigEndian(juce::MemoryBlock& bytes, std::size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            static_cast<uint8_t*>(bytes.getData())[at + static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(value >> (8 * (3 - i)));
    }

    static juce::MemoryBlock ForeignDatabase(uint32_t applicationId)
    {
        TempFolder folder;
        const std::string path = (folder / "foreign.db").string();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     ("PRAGMA application_id = " + std::to_string(applicationId) +
                      "; PRAGMA user_version = 4; CREATE TABLE notes (text TEXT); "
                      "INSERT INTO notes VALUES ('hello');")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        juce::MemoryBlock bytes;
        ToFile(path).loadFileAsData(bytes);
        return bytes;
    }

    TempFolder folder_;
    juce::File good_ = ToFile(folder_ / "good.tdoc");
    juce::File bad_ = ToFile(folder_ / "bad.tdoc");
    juce::MemoryBlock bytes_;
};
} // namespace

TEST_F(HostFileRefusal, RefusesDamagedForeignAndOtherVersionFilesNamingTheFile)
{
    ASSERT_EQ(RefusalOf(bytes_), "accepted");

    juce::MemoryBlock newer = bytes_;
    PatchBigEndian(newer, 60, DocumentFile::kFormatVersion + 1);
    juce::MemoryBlock truncated(bytes_.getData(), bytes_.getSize() - 65536);
    juce::MemoryBlock cut(bytes_.getData(), bytes_.getSize() - 5);
    // Every page but SQLite's header page zeroed: the tables are gone.
    juce::MemoryBlock zeroed = bytes_;
    zeroed.fillWith(0);
    zeroed.copyFrom(bytes_.getData(), 0, 65536);
    juce::MemoryBlock zeroedHeader = bytes_;
    std::memset(zeroedHeader.getData(), 0, 4096);
    const std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n";
    const std::string oldFormat = std::string("TARVOHDB\x03\0\0\0\x01\0\0\0", 16) + std::string(16, '\0');

    // Object bodies claiming a billion children, holding an array value, nested too deep.
    const std::vector<uint8_t> hugeCount = {'D', 0, 0, 4, 0x00, 0xCA, 0x9A, 0x3B};
    const std::vector<uint8_t> arrayValue = {'D', 0, 1, 1, 'p', 0, 1, 2, 7, 0, 0};
    std::vector<uint8_t> deep;
    for (int i = 0; i < 600; ++i)
        deep.insert(deep.end(), {'G', 0, 0, 1, 1});
    deep.insert(deep.end(), {'G', 0, 0, 0});
    // An object of its own (UID 99) that no other refers to.
    const std::vector<uint8_t> stray = {'X', 0, 1, 1, 'u', 'i', 'd', 0, 1, 5, 1, 99, 0, 0, 0, 0};

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        FileKind kind;
        const char* expected;
    };
    const Case cases[] = {
        {"newer version", newer, FileKind::Document, "format version is 5, this host reads version 4"},
        {"truncated by a page", truncated, FileKind::Document, "damaged (its length does not match)"},
        {"truncated in a page", cut, FileKind::Document, "damaged (its length does not match)"},
        {"zeroed pages", zeroed, FileKind::Document, "damaged"},
        {"zeroed header", zeroedHeader, FileKind::Document, "not a Tarvo host file"},
        {"another program's file", juce::MemoryBlock(pdf.data(), pdf.size()), FileKind::Document,
         "not a Tarvo host file"},
        {"too short", juce::MemoryBlock(bytes_.getData(), 10), FileKind::Document, "not a Tarvo host file"},
        {"empty", juce::MemoryBlock(), FileKind::Document, "not a Tarvo host file"},
        {"the older format", juce::MemoryBlock(oldFormat.data(), oldFormat.size()), FileKind::Document,
         "older format"},
        {"another SQLite database", ForeignDatabase(0), FileKind::Document, "database of another program"},
        {"another database under this program's id", ForeignDatabase(0x54525648), FileKind::Document,
         "its tables are not those of a Tarvo host file"},
        {"other kind", bytes_, FileKind::Library, "it is not a library"},
        {"other program named inside", Tampered("UPDATE host_file SET program = 'Other'"), FileKind::Document,
         "another program"},
        {"no description", Tampered("DELETE FROM host_file"), FileKind::Document,
         "does not say what it holds"},
        {"huge count", Tampered("UPDATE objects SET body = ? WHERE uid = 1", hugeCount), FileKind::Document,
         "count in an object's data"},
        {"array value", Tampered("UPDATE objects SET body = ? WHERE uid = 1", arrayValue), FileKind::Document,
         "unknown kind"},
        {"too deep", Tampered("UPDATE objects SET body = ? WHERE uid = 1", deep), FileKind::Document,
         "nested too deeply"},
        {"trailing bytes", Tampered("UPDATE objects SET body = body || x'00' WHERE uid = 1"),
         FileKind::Document, "unexpected bytes"},
        {"missing object", Tampered("DELETE FROM objects WHERE uid = 2"), FileKind::Document,
         "an object of the tree is missing"},
        {"row of another object", Tampered("INSERT INTO objects SELECT 99, body FROM objects WHERE uid = 2"),
         FileKind::Document, "an object's row does not match its UID"},
        {"object outside the tree", Tampered("INSERT INTO objects VALUES (99, ?)", stray), FileKind::Document,
         "objects outside the tree"},
        {"lost black box", Tampered("DELETE FROM boxes"), FileKind::Document, "has no data"},
        {"no root", Tampered("DELETE FROM objects WHERE uid = 1"), FileKind::Document, "missing"},
    };
    for (const auto& c : cases)
    {
        const std::string refusal = RefusalOf(c.bytes, c.kind);
        EXPECT_NE(refusal.find(c.expected), std::string::npos) << c.name << ": " << refusal;
        EXPECT_EQ(refusal.rfind("Cannot open " + bad_.getFullPathName().toStdString() + ": ", 0), 0u)
            << c.name;
    }
}

TEST_F(HostFileRefusal, APayloadThatNoLongerMatchesIsAnErrorOfReadingItNamingTheFile)
{
    // The large payload stays in the file until asked for: a part gone is found then.
    bad_.replaceWithData(bytes_.getData(), bytes_.getSize());
    DocumentFile::Opened opened = DocumentFile::Open(bad_, FileKind::Document);
    const StoredBlob* stored =
        StoredBlob::From(opened.root.getChildWithName(ids::blackBox).getProperty(ids::data));
    ASSERT_NE(stored, nullptr);
    opened.file->Connection().Execute("DELETE FROM payload_parts");
    opened.file->NoteOwnWrite();
    try
    {
        stored->Load();
        FAIL() << "read a payload that is not there";
    }
    catch (const HostError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read " + bad_.getFullPathName().toStdString() +
                      ": the file is damaged (a payload has another size than recorded)");
    }
}

TEST(HostFileName, ANameWithANulIsRefusedNeverShortened)
{
    TempFolder folder;
    const std::string real = (folder / "doc.tdoc").string();
    DocumentFile::Write(ToFile(real), FileKind::Document, Object("Document", 1));
    const std::string withNul = real + std::string("\0.bak", 5);
    for (const auto& attempt :
         std::vector<std::function<void()>>{
             [&] { HostFile::Open(withNul, FileKind::Document); },
             [&] { HostFile::Create(withNul, FileKind::Document); },
         })
    {
        try
        {
            attempt();
            ADD_FAILURE() << "a name with a NUL was taken";
        }
        catch (const HostError& e)
        {
            EXPECT_NE(std::string(e.what()).find(real + "\\0.bak: its name contains a NUL character"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(real + ".bak"));
}

// Names and texts another program wrote in a one-byte encoding (not UTF-8): the file opens with
// them read as Latin-1, and what is saved from it, to another file or in place after an edit,
// opens again with the same tree.
TEST(HostFileText, TextThatIsNotUtf8OpensAndWhatIsSavedFromItOpensTheSame)
{
    enum class Where
    {
        PropertyName,
        TypeName,
        Text
    };
    struct Case
    {
        const char* name;
        Where where;
        std::string bytes; // in place of as many "~" the writer wrote there
        juce::String read;
    };
    const auto latin1 = [](std::initializer_list<juce::juce_wchar> characters)
    {
        juce::String text;
        for (const juce::juce_wchar c : characters)
            text += c;
        return text;
    };
    const Case cases[] = {
        {"a property's name in Latin-1", Where::PropertyName, "caf\xe9", latin1({'c', 'a', 'f', 0xe9})},
        {"a part's type with a lead byte before a letter", Where::TypeName, "x\xe0y",
         latin1({'x', 0xe0, 'y'})},
        {"a text with an overlong slash", Where::Text, "a\xc0\xaf", latin1({'a', 0xc0, 0xaf})},
        {"a property's name with a cut sequence", Where::PropertyName, "ab\xe2\x82",
         latin1({'a', 'b', 0xe2, 0x82})},
        {"a text with a surrogate", Where::Text, "s\xed\xa0\x80", latin1({'s', 0xed, 0xa0, 0x80})},
        {"a part's type in UTF-8", Where::TypeName, "caf\xc3\xa9",
         juce::String(juce::CharPointer_UTF8("caf\xc3\xa9"))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Where where = c.where;
        TempFolder folder;
        const juce::File file = ToFile(folder / "other.tdoc");
        // Of the same length, so that a value's length stays right.
        const std::string placeholder(c.bytes.size(), '~');
        juce::ValueTree root = Object("Document", 1);
        root.setProperty(ids::nextUID, juce::int64{2}, nullptr);
        root.setProperty(where == Where::PropertyName ? juce::Identifier(placeholder) : "label",
                         where == Where::Text ? juce::String(placeholder) : juce::String("value"), nullptr);
        root.appendChild(
            juce::ValueTree(where == Where::TypeName ? juce::Identifier(placeholder) : "Settings")
                .setProperty("size", 3, nullptr),
            nullptr);
        DocumentFile::Write(file, FileKind::Document, root);
        RewriteObjectRow(file.getFullPathName().toStdString(), 1, placeholder, c.bytes);

        juce::ValueTree expected = root.createCopy();
        if (where == Where::PropertyName)
        {
            expected.removeProperty(juce::Identifier(placeholder), nullptr);
            expected.setProperty(juce::Identifier(c.read), "value", nullptr);
        }
        else if (where == Where::Text)
            expected.setProperty("label", c.read, nullptr);
        else
        {
            expected.removeAllChildren(nullptr);
            expected.appendChild(juce::ValueTree(juce::Identifier(c.read)).setProperty("size", 3, nullptr),
                                 nullptr);
        }

        DocumentFile::Opened opened = DocumentFile::Open(file, FileKind::Document);
        EXPECT_TRUE(opened.root.isEquivalentTo(expected)) << opened.root.toXmlString();
        Database database(opened.root);
        database.SetHostFile(opened.file);
        const juce::File savedAs = ToFile(folder / "saved-as.tdoc");
        DocumentFile::Save(database, savedAs, FileKind::Document);
        EXPECT_TRUE(DocumentFile::Read(savedAs, FileKind::Document).isEquivalentTo(expected));

        // In place after an edit of the root, whose row is then written again.
        DocumentFile::Opened again = DocumentFile::Open(file, FileKind::Document);
        Database edited(again.root);
        edited.SetHostFile(again.file);
        edited.SetProperty(Database::kRootUID, "edited", true);
        DocumentFile::Save(edited, file, FileKind::Document);
        expected.setProperty("edited", true, nullptr);
        EXPECT_TRUE(DocumentFile::Read(file, FileKind::Document).isEquivalentTo(expected));
    }
}
