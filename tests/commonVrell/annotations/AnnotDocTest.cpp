// The document's annotations over all spreads, the side file beside the document (read whole or
// not at all), a saved copy holding the notes not yet saved, the edit permission and the
// defaults handed to the session.

#include "tests/commonVrell/annotations/AnnotationsFixture.h"

#include "commonVrell/annotations/CanEditAnnotation.h"
#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"

#include "common/annotations/NorlaPasswordVerifier.h"
#include "session/api/SessionInterfaceIDs.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps every byte as written. A file that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AnnotDoc : public AnnotationsFixture
{
};

// Runs the fixture with a server session, where the right to edit hangs on the author's number and
// a privilege instead of a local name and password.
class ServerAnnotDoc : public AnnotationsFixture
{
protected:
    ServerAnnotDoc() : AnnotationsFixture(tarvo::session::SessionMode::Server) {}
};
} // namespace

TEST_F(AnnotDoc, TheSideFileHoldsEverySpreadAndRestoresItsShapes)
{
    host::Document& doc = NewDocument(L"Page 1", 3);
    EXPECT_EQ(NorlaAnnotDoc(doc).GetSideFilePath(), L"") << "a document without file has none";
    EXPECT_FALSE(NorlaAnnotDoc(doc).SaveSideFile());
    App().SaveDocumentAs(doc, File("Page 1.tdoc"));
    // Copied before any annotation is added, so the copy has the same spreads, and the same UIDs,
    // but no shapes of its own.
    fs::copy_file(folder_ / "Page 1.tdoc", folder_ / "copy.tdoc");
    AddNote(doc, 0, L"uno");
    AddCurve(doc, 2);
    NorlaAnnotDoc annotations(doc);
    EXPECT_EQ(annotations.GetSideFilePath(), Path("Page 1.mvl"));
    EXPECT_FALSE(annotations.LoadSideFile()) << "no side file yet";
    ASSERT_TRUE(annotations.SaveSideFile());
    const std::string bytes = FileBytes(folder_ / "Page 1.mvl");
    ASSERT_GE(bytes.size(), 8u);
    // The length is passed because the literal holds zero bytes, which would otherwise end the
    // string after its first character. The eight bytes are two little-endian 32-bit numbers: the
    // version 1 and the 3 spreads of this document.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\x03\0\0\0", 8));
    // No partly written file may stay behind after a successful save.
    EXPECT_FALSE(fs::exists(folder_ / "Page 1.mvl.part"));

    // A copy of the document made before the annotations takes them from the side file.
    fs::copy_file(folder_ / "Page 1.mvl", folder_ / "copy.mvl");
    host::Document& copy = App().OpenDocument(File("copy.tdoc"));
    EXPECT_TRUE(All(copy).empty());
    ASSERT_TRUE(NorlaAnnotDoc(copy).LoadSideFile());
    // Shapes come in spread order, so the note of the first spread is at 0 and the curve of the
    // third at 1.
    const auto shapes = All(copy);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(dynamic_cast<NorlaAnnotTextShape*>(shapes[0])->GetText(), L"uno");
    EXPECT_EQ(dynamic_cast<NorlaAnnotBezier*>(shapes[1])->GetPoints().size(), 3u);
    // A loaded shape has to belong to the list of the opened copy, not to that of the document
    // that wrote the file.
    EXPECT_EQ(shapes[1]->GetList(), &ListOf(copy, 2));
    EXPECT_TRUE(copy.IsModified());
}

TEST_F(AnnotDoc, ASideFileOfAnotherVersionOrOfAStaleSpreadIsRefused)
{
    host::Document& doc = NewDocument(L"v", 2);
    AddNote(doc, 0, L"a");
    AddNote(doc, 1, L"b");
    App().SaveDocumentAs(doc, File("v.tdoc"));
    ASSERT_TRUE(NorlaAnnotDoc(doc).SaveSideFile());
    std::string bytes = FileBytes(folder_ / "v.mvl");

    // Byte 0 is the low byte of the version, so the file now claims version 2 and is otherwise
    // unchanged.
    bytes[0] = 2;
    std::ofstream(folder_ / "v.mvl", std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(NorlaAnnotDoc(doc).LoadSideFile());
    EXPECT_EQ(All(doc).size(), 2u);

    // The second spread's UID names nothing: the file is refused whole, no spread changes.
    bytes[0] = 1;
    const uint32_t second = doc.GetSpreads()[1];
    const std::string uid(reinterpret_cast<const char*>(&second), 4);
    // The search starts at byte 12, behind the eight header bytes and four more, so a chance match
    // there is not overwritten. The UID is looked up in the machine's own byte order, and the new
    // bytes read as 0xFFFF in little-endian order.
    bytes.replace(bytes.find(uid, 12), 4, std::string("\xFF\xFF\0\0", 4));
    std::ofstream(folder_ / "v.mvl", std::ios::binary | std::ios::trunc) << bytes;
    // Emptied first, so that even a first spread loaded before the bad second one would show up as
    // a shape.
    NorlaAnnotDoc(doc).ClearAll();
    EXPECT_FALSE(NorlaAnnotDoc(doc).LoadSideFile());
    EXPECT_TRUE(All(doc).empty());
}

TEST_F(AnnotDoc, SelectionDeletionAndClearingWalkEverySpread)
{
    host::Document& doc = NewDocument();
    NorlaAnnotTextShape* a = AddNote(doc, 0, L"a");
    NorlaAnnotBezier* b = AddCurve(doc, 1);
    AddNote(doc, 1, L"c");
    ListOf(doc, 0).Select(a);
    ListOf(doc, 1).Select(b);
    std::vector<std::pair<host::UID, double>> invalidated;
    // The invalidator is static and this one writes to a local vector, so it has to be taken out
    // again before the test ends. It keeps the spread and the left edge of each invalidated area.
    NorlaAnnotDoc::SetInvalidator([&](host::Document&, host::UID spread, double x, double, double, double)
                                  { invalidated.emplace_back(spread, x); });
    NorlaAnnotDoc annotations(doc);
    std::vector<NorlaAnnotShape*> selected;
    annotations.GetSelected(selected);
    EXPECT_EQ(selected, (std::vector<NorlaAnnotShape*>{a, b}));

    annotations.DeleteSelected();
    std::vector<NorlaAnnotShape*> removed;
    annotations.GetRemoved(removed);
    // Deleting moves the shapes to the removed ones without destroying them: the same pointers
    // come back, in spread order.
    EXPECT_EQ(removed, (std::vector<NorlaAnnotShape*>{a, b}));
    EXPECT_EQ(ListOf(doc, 1).CopySelected().size(), 0u);
    ASSERT_EQ(invalidated.size(), 2u);
    EXPECT_EQ(invalidated[0].first, doc.GetSpreads()[0]);
    // The note's left edge is at 20 and its bounds grow by 3, so the area to redraw starts at 17.
    EXPECT_EQ(invalidated[0].second, 20 - 3) << "the shape's grown bounds";
    EXPECT_EQ(All(doc).size(), 1u);
    EXPECT_TRUE(annotations.CanEditSelection()) << "nothing selected";

    annotations.ClearAll();
    removed.clear();
    annotations.GetRemoved(removed);
    // ClearAll drops the removed shapes too, not just the visible ones.
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(All(doc).empty());
    NorlaAnnotDoc::SetInvalidator(nullptr);
}

TEST_F(AnnotDoc, LocalEditsNeedTheLoginsNameAndPassword)
{
    host::Document& doc = NewDocument();
    NorlaLocalLoginUtils& login = NorlaLocalLoginUtils::GetInstance();
    ASSERT_TRUE(login.CheckOrRegisterUser(L"ana", L"secreto"));
    // The login has to be complete before the cases are built, because GetLocalPassword is read
    // while the table is filled.
    login.CompleteLogin(L"ana", L"secreto");
    struct Case
    {
        const char* what;
        std::wstring name;
        std::wstring password;
        bool editable;
    };
    // Name and password both have to match. The name is compared with its case, so "Ana" is not
    // "ana". A verifier made anew from the same password is accepted, as is the password in clear,
    // while an empty one, as on shapes made with the server, is refused even under the right name.
    const Case cases[] = {
        {"own shape", L"ana", login.GetLocalPassword(), true},
        {"own, verifier made elsewhere", L"ana", NorlaPasswordVerifier::Make(L"secreto"), true},
        {"same name, other password", L"ana", NorlaPasswordVerifier::Make(L"otro"), false},
        {"other name", L"Ana", login.GetLocalPassword(), false},
        {"made with the server", L"ana", L"", false},
        {"legacy clear password", L"ana", L"secreto", true},
    };
    for (const Case& c : cases)
    {
        NorlaAnnotTextShape* note = AddNote(doc, 0, L"x");
        note->SetAuthor(0, c.name, c.password);
        EXPECT_EQ(CanEditAnnotation(*note), c.editable) << c.what;
    }
}

TEST_F(ServerAnnotDoc, ServerEditsNeedTheAuthorOrThePrivilege)
{
    host::Document& doc = NewDocument();
    struct Case
    {
        int32_t author;
        bool editable;
    };
    // Before the privilege is given, a shape with author 5 can be edited, while one with author 0
    // or another number cannot.
    for (const Case c : {Case{5, true}, Case{0, false}, Case{9, false}})
    {
        NorlaAnnotTextShape* note = AddNote(doc, 0, L"x", c.author);
        EXPECT_EQ(CanEditAnnotation(*note), c.editable) << c.author;
    }
    tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
    // With the blanket right switched off, the single entry below is what has to open the shapes
    // of other authors.
    settings.allPrivileges = false;
    settings.privileges[1148].contexts.insert({0, 0});
    // The assignment destroys the session the fixture had registered. The new one is therefore
    // registered first, and then both singletons attach again, so that they read from it and not
    // from the old one.
    tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
    tarvo_->Register(session_);
    TarvoPrivileges::Instance().Attach();
    TarvoLoginData::Instance().Attach();
    host::Document& other = NewDocument(L"other");
    for (int32_t author : {0, 5, 9})
        EXPECT_TRUE(CanEditAnnotation(*AddNote(other, 0, L"x", author))) << author;
}

TEST_F(AnnotDoc, DefaultsPackAndHandOneCommandPerSavingSetter)
{
    NorlaAnnotDefaultValues values(std::make_unique<NorlaAnnotDefaultValuesInDesignImpl>());
    // Packed colours hold alpha in the top byte, then red, green and blue.
    EXPECT_EQ(values.GetLineColorPacked(), 0xFF000000u);
    EXPECT_EQ(values.GetBackgroundColorPacked(), 0xFFFFFFFFu);
    EXPECT_EQ(values.GetTextColorPacked(), 0xFF000000u);
    values.SetLineColor(0x80FF0000u, false);
    // The alpha byte 0x80 is 128, so it unpacks to 128 / 255 and not to exactly 0.5.
    EXPECT_EQ(values.GetLineColor(), (NorlaAnnotColor{1.0, 0.0, 0.0, 128.0 / 255.0}));
    values.SetBackgroundColor(NorlaAnnotColor{0.5, 0.5, 0.5, 1.0}, false);
    // 0.5 x 255 is 127.5, which packs as 127 or 0x7F: the fraction is cut off, not rounded.
    EXPECT_EQ(values.GetBackgroundColorPacked(), 0xFF7F7F7Fu);
    auto& settings = tarvo_->DisplaySettings();
    EXPECT_EQ(settings.ProcessedCommands(tarvo::session::kSaveAnnotDefaultsCmd), 0) << "no saving setter yet";

    values.SetLineWidth(4, true);
    values.SetFontSize(18, true);
    values.SetTextColor(0xFF0000FFu, true);
    values.SetFontSize(20, false);
    // Three of the four setters were told to save. The last size, 20, stays in the object, so the
    // session still has 18.
    EXPECT_EQ(settings.ProcessedCommands(tarvo::session::kSaveAnnotDefaultsCmd), 3);
    EXPECT_EQ(settings.GetLineWidth(), 4);
    EXPECT_EQ(settings.GetFontSize(), 18);
    double r = 0, g = 0, b = 0, a = 0;
    settings.GetLineColor(r, g, b, a);
    // The line colour was set earlier without saving, yet it arrives with the next saving setter.
    EXPECT_EQ(a, 128.0 / 255.0) << "every saving setter hands all five values";
    settings.GetTextColor(r, g, b, a);
    EXPECT_EQ(b, 1.0);

    // A second object starts from the defaults and gets the saved values from the session through
    // Load.
    NorlaAnnotDefaultValues loaded(std::make_unique<NorlaAnnotDefaultValuesInDesignImpl>());
    loaded.Load();
    EXPECT_EQ(loaded.GetLineWidth(), 4);
    EXPECT_EQ(loaded.GetFontSize(), 18);
    EXPECT_EQ(loaded.GetTextColorPacked(), 0xFF0000FFu);
}

TEST_F(AnnotDoc, ASavedCopyHoldsTheNotesNotYetSavedWhichStayChangesOfTheDocument)
{
    host::Document& doc = NewDocument(L"Original", 2);
    App().SaveDocumentAs(doc, File("Original.tdoc"));
    // Added after the save, so the note exists in memory and not in the document's own file.
    AddNote(doc, 1, L"sin guardar");
    ASSERT_TRUE(doc.IsModified());
    App().SaveACopy(doc, File("Copy.tdoc"));
    EXPECT_TRUE(doc.IsModified()) << "the note is still to be saved in the document";
    ASSERT_EQ(All(doc).size(), 1u);

    host::Document& copy = App().OpenDocument(File("Copy.tdoc"));
    const auto shapes = All(copy);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(dynamic_cast<NorlaAnnotTextShape*>(shapes[0])->GetText(), L"sin guardar");
    EXPECT_EQ(shapes[0]->GetList(), &ListOf(copy, 1));
}

TEST_F(AnnotDoc, ASideFileCutShortChangesNoSpread)
{
    host::Document& doc = NewDocument(L"cut", 2);
    AddNote(doc, 0, L"a");
    AddNote(doc, 1, L"b");
    App().SaveDocumentAs(doc, File("cut.tdoc"));
    ASSERT_TRUE(NorlaAnnotDoc(doc).SaveSideFile());
    const std::string bytes = FileBytes(folder_ / "cut.mvl");
    NorlaAnnotDoc(doc).ClearAll();
    // Stands in for work done since the side file was written. A refused load must leave this very
    // shape in place.
    AddNote(doc, 0, L"kept");
    const NorlaAnnotShape* kept = All(doc).at(0);
    // The cuts run from one missing byte at the end to a file that stops one byte behind the
    // eight-byte header.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 20, std::size_t{14}, std::size_t{9}})
    {
        SCOPED_TRACE(cut);
        std::ofstream(folder_ / "cut.mvl", std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
        EXPECT_FALSE(NorlaAnnotDoc(doc).LoadSideFile());
        ASSERT_EQ(All(doc).size(), 1u);
        // Comparing the pointer also catches a load that clears the spread and then rebuilds an
        // equal shape.
        EXPECT_EQ(All(doc)[0], kept);
    }
}
