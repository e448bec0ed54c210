// The local repository's folders, made on demand, and the start-up cleaning.

#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "tests/support/TempFolder.h"

#include "common/NorlaException.h"
#include "common/NorlaFile.h"
#include "common/TextConversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

// Nothing creates the "alba" folder beforehand, so each getter has to make every missing level of
// its path. Copias/Paginas/42, for instance, needs Copias and Paginas as well as the folder for
// the id.
TEST(KivraRepositorioLocal, EveryGetterAnswersItsFolderAndMakesIt)
{
    TempFolder root;
    const KivraRepositorioLocal repository(PathToWide(root.Path() / "alba"));
    // The getter is wrapped in a function so that it runs inside the loop, under the trace of its
    // own case.
    struct Case
    {
        std::function<std::wstring()> get;
        const char* relative;
    };
    const Case cases[] = {
        {[&] { return repository.GetPaginasPath(42); }, "Paginas/42"},
        {[&] { return repository.GetSoloLecturaPath(); }, "SoloLectura"},
        {[&] { return repository.GetSoloLecturaDocPath(7); }, "SoloLectura/7"},
        {[&] { return repository.GetCopiasPaginasPath(42); }, "Copias/Paginas/42"},
        {[&] { return repository.GetCopiasDocStylesPath(3); }, "Copias/DocStyles/3"},
        {[&] { return repository.GetCopiasLibrariesPath(4); }, "Copias/Libraries/4"},
        {[&] { return repository.GetDocumentosPath(42); }, "Documentos/42"},
        {[&] { return repository.GetBinariesPath(false); }, "Binaries"},
        {[&] { return repository.GetBinariesPath(true); }, "Binaries/Thumbnails"},
        {[&] { return repository.GetTempPath(); }, "Temp"},
        {[&] { return repository.GetPDFPath(); }, "PDF"},
        {[&] { return repository.GetVersionControlPath(-5); }, "VersionControl/-5"},
        {[&] { return repository.GetDocStylesPath(9); }, "DocStyles/9"},
        {[&] { return repository.GetLibrariesPath(12); }, "Libraries/12"},
        {[&] { return repository.GetPreviewPath(); }, "Preview"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.relative);
        const fs::path expected = root.Path() / "alba" / c.relative;
        // This call is what makes the folder, so it has to come before the directory check below.
        EXPECT_EQ(WideToPath(c.get()), expected);
        EXPECT_TRUE(fs::is_directory(expected));
    }
}

TEST(KivraRepositorioLocal, RootWithTrailingSeparatorGivesNoDoubledSeparator)
{
    TempFolder root;
    const KivraRepositorioLocal repository(PathToWide(root.Path()) + L"/");
    // Compared as strings on purpose: fs::path compares element by element and would accept a
    // doubled separator as equal.
    EXPECT_EQ(repository.GetPaginasPath(42), PathToWide(root.Path()) + L"/Paginas/42");
}

TEST(KivraRepositorioLocal, FileIfExistsCreatesNothing)
{
    TempFolder root;
    EXPECT_EQ(KivraRepositorioLocal::GetFileIfExists(PathToWide(root / "missing")), nullptr);
    EXPECT_FALSE(fs::exists(root / "missing"));
    // A folder counts as existing too, so only a path with nothing behind it gives null.
    EXPECT_NE(KivraRepositorioLocal::GetFileIfExists(PathToWide(root.Path())), nullptr);
    WriteWholeFile(root / "page.indd", "bytes");
    const auto file = KivraRepositorioLocal::GetFileIfExists(PathToWide(root / "page.indd"));
    ASSERT_NE(file, nullptr);
    // The file comes back closed, and its size, 5 for "bytes", can be read without opening it.
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(file->GetSize(), 5u);
}

TEST(KivraRepositorioLocal, StartupEmptiesReadOnlyAndTemporaryFoldersOnly)
{
    TempFolder root;
    const KivraRepositorioLocal repository(PathToWide(root.Path()));
    // The getters make the folders the files are written into. One file sits in a subfolder and
    // another directly in Temp, and the nested folders below show that cleaning has to go down
    // more than one level.
    WriteWholeFile(WideToPath(repository.GetSoloLecturaDocPath(3)) / "p3-SL.indd", "x");
    WriteWholeFile(WideToPath(repository.GetTempPath()) / "download.part", "x");
    fs::create_directories(WideToPath(repository.GetTempPath()) / "nested" / "deeper");
    WriteWholeFile(WideToPath(repository.GetPaginasPath(3)) / "p3(00001).indd", "keep");

    repository.ClearStartupFolders();

    // fs::is_empty throws for a path that does not exist, so this also requires that the two
    // folders themselves survive the cleaning.
    EXPECT_TRUE(fs::is_empty(root / "SoloLectura"));
    EXPECT_TRUE(fs::is_empty(root / "Temp"));
    EXPECT_EQ(ReadWholeFile(root / "Paginas" / "3" / "p3(00001).indd"), "keep");
}

TEST(KivraRepositorioLocal, LoginNamesThatCannotNameAFolderAreRefused)
{
    // None of these names can give a folder of its own below the common root: the empty one and
    // "." would mean the root itself, and ".." its parent.
    for (const wchar_t* name : {L"", L"..", L"."})
    {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_THROW(KivraRepositorioLocal::ForUser(name), NorlaException);
    }
    // A name containing separators is not refused but must end up as a single folder directly
    // under Tarvo-LOCAL, so the ".." parts cannot lead out of it.
    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForUser(L"../../etc");
    EXPECT_EQ(WideToPath(repository.GetRoot()).parent_path().filename(), "Tarvo-LOCAL");
}
