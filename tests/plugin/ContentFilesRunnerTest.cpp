// The content of a page's entities reaching the server, as a user runs it: tarvo-host with the
// plug-in commits the tags and checks the page in by menu, then tarvo-companion checks it out and
// in again; the stand-in server's request log shows the entities' XML uploaded and listed.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/SyncRecords.h"
#include "tools/content-server/WireRecord.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
using ContentFilesRunner = CompanionWithRunner;

// (id, type, file name, not uploaded) of each content file of a check-in.
std::vector<std::tuple<int32_t, int32_t, std::wstring, bool>> ContentFiles(const RecordedRequest& checkIn)
{
    std::vector<std::tuple<int32_t, int32_t, std::wstring, bool>> files;
    for (const WireItem& file : wire::Get(checkIn.params, SCCheckIn::ContentFiles))
        files.emplace_back(
            wire::Get(file, SDContentFile::ContentId), wire::Get(file, SDContentFile::ContentType),
            wire::Get(file, SDContentFile::FileName), wire::Get(file, SDContentFile::NotUploaded));
    return files;
}
} // namespace

TEST_F(ContentFilesRunner, CheckInsUploadTheSavedContentOfTheirEntities)
{
    ServeDemoFixture();
    fs::create_directories(home_ / "contenido");
    WriteWholeFile(home_ / "contenido" / "EI-2001.xml",
                   R"(<Doc nodeid="1" lastid="2"><P nodeid="2" nodeType="text">Titular de prueba</P></Doc>)");
    home_.WriteSession("server", "[Content]\nFolder=contenido\n");
    const fs::path done = home_ / "done.tdoc";
    auto host = StartHost("waitfor document 60\n"
                          "menu Tarvo:Tags:Commit Tags\n"
                          "menu Tarvo:Check In:Layout and Content\n"
                          "new Hecho\nsaveas " +
                          done.string() + "\nclose\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_TRUE(WaitForFile(done)) << host->Finish(true).out;
    ASSERT_EQ(RequestsOf(SCCheckIn::kCode).size(), 1u) << "the menu's check-in";

    const ProgramResult again = Companion({"RetirarPagina", "--layout", "--content", "--page", "1001"});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    const ProgramResult checkin = Companion({"DepositarPagina", "--pages", "1001"});
    EXPECT_EQ(checkin.status, 0) << checkin.out << checkin.err;
    const ProgramResult end = host->Finish(true);
    EXPECT_THAT(end.out, HasSubstr("alert: The tags have been committed.")) << end.out;
    EXPECT_THAT(end.out, testing::Not(HasSubstr("alert: Tarvo Error"))) << end.out;

    const auto checkins = RequestsOf(SCCheckIn::kCode);
    ASSERT_EQ(checkins.size(), 2u);
    // The first check-in saved the entity's XML; from then on it is a content file of the page.
    using File = std::tuple<int32_t, int32_t, std::wstring, bool>;
    EXPECT_THAT(ContentFiles(checkins[1]), testing::Contains(File{2001, 1, L"EI-2001.xml", false}));
    std::vector<std::string> uploaded;
    for (const RecordedRequest& upload : RequestsOf(SCUploadFile::kCode))
        for (const WireFile& file : upload.attachments)
            if (file.contentType == SCUploadFile::kContentFileType)
                uploaded.push_back(file.bytes);
    ASSERT_FALSE(uploaded.empty()) << "no \"AdjuntoContenido\" upload";
    EXPECT_THAT(uploaded.back(), HasSubstr("Titular de prueba"));
}
