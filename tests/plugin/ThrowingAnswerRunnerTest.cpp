// tarvo-host with the real plug-in, in its window, as a user meets an answer the plug-in cannot
// take in: the content palette's Refresh, clicked with the mouse, runs the palette's query while
// the server answers with an entity whose name takes more memory than the host may still have.
// The host tells the failure in words and lives on, with the document made before still open and
// asked about at File > Quit.
#include "tests/support/ChildProgram.h"
#include "tests/support/PluginHost.h"
#include "tests/support/ScreenClicks.h"
#include "tests/support/Snapshot.h"
#include "tests/support/StandInServer.h"

#include "soap/records/ServerObjects.h"

#include <gmock/gmock.h>

#include <chrono>

#include <sys/resource.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
// A name of so many characters, within the bound of one text: each copy of it takes four bytes a
// character in the host.
constexpr size_t kHugeName = 16'000'000;

class ThrowingAnswerRunner : public testing::Test
{
protected:
    ThrowingAnswerRunner()
    {
        ServeDemoFixture();
        home_.WriteConfig();
        // The content palette's right.
        home_.WriteSession("server", "[Privileges]\n1084=0:0\n");
    }

    HostHome home_{"tarvo-throwing"};
};
} // namespace

TEST_F(ThrowingAnswerRunner, AListThatCannotBeTakenInIsToldAndTheHostLivesOnWithItsDocument)
{
    const fs::path picture = GalleryFolder() / "throwing-answer-refresh.png";
    fs::remove(picture);
    // The script waits for the dialog the click opens, looks at it and closes it, then quits
    // through the menu, where the new document is asked about: kept the first time, left unsaved
    // the second.
    WriteWholeFile(home_ / "run.script", "new Nota 1\n"
                                         "frame graphic 1 20 20 120 80\n"
                                         "palette show Content\nidle 2\n"
                                         "ui set Content/Queries Todas las entidades\nidle 2\n"
                                         "palettes\nui dump Content\n"
                                         "waitfor dialog 120\n"
                                         "snapshot " +
                                             picture.string() +
                                             " dialog\n"
                                             "ui dump dialog\n"
                                             "ui press btOk\nidle 2\n"
                                             "answer 3\nmenu File:Quit\nmenus\n"
                                             "answer 2\nmenu File:Quit\n");
    ChildProgram host(
        {HostProgram(), "--session", (home_ / "s.ini").string(), "--script", (home_ / "run.script").string()},
        home_.Path(), ChildErrors::WithOutput);
    ASSERT_TRUE(host.WaitForOutput(" Refresh ", std::chrono::seconds(120))) << host.Out();
    const auto refresh = PaletteComponentCentre(host.Out(), "Content", "Refresh");
    ASSERT_TRUE(refresh.has_value()) << host.Out();

    // The first entity the query finds gets a name of 16 million characters; the host may map
    // room for two copies of it as it reads the answer, not for the third the list makes.
    const int entity = StandInServer().Store().Ids(SOInfEntity::kKind).front();
    WireItem record = *StandInServer().Store().Find(SOInfEntity::kKind, entity);
    record.items.at(8) = WireItem::String(std::wstring(kHugeName, L'x'));
    StandInServer().Store().Put(SOInfEntity::kKind, entity, std::move(record));
    ASSERT_TRUE(
        LimitAddressSpaceOf(host.Pid(), MappedBytesOf(host.Pid()) + kHugeName * sizeof(wchar_t) * 5 / 2));

    ASSERT_TRUE(ClickOnScreen(refresh->first, refresh->second));
    const bool told = host.WaitForOutput("dialog: Tarvo Error", std::chrono::seconds(120));
    LimitAddressSpaceOf(host.Pid(), RLIM_INFINITY);
    ASSERT_TRUE(told) << host.Out();

    const ProgramResult run = host.Finish(false, std::chrono::seconds(120));
    EXPECT_EQ(run.status, 0) << run.out;
    // Memory runs out where the allocator's state has it: in what the list makes of the answer (the
    // plug-in's words, and the exception in the log), or in the runtime as it reads (its fault).
    const bool listOutOfMemory =
        run.out.find("dialog: Tarvo Error: 7 SOAP connection failure\nThe server's "
                     "answer to Execute query could not be read: out of memory.") != std::string::npos;
    const bool runtimeOutOfMemory =
        run.out.find("dialog: Tarvo Error: 7 SOAP connection failure\nSOAP 1.2 fault: SOAP-ENV:Sender [no "
                     "subcode]\n\"Out of memory\"") != std::string::npos;
    EXPECT_TRUE(listOutOfMemory || runtimeOutOfMemory) << run.out;
    // The dialog as the user sees it.
    EXPECT_TRUE(fs::exists(picture)) << run.out;
    if (listOutOfMemory)
        EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"),
                    HasSubstr("The answer to Execute query could not be read: exception: std::bad_alloc"));
    // The document made before is still open, and Quit asks about it: Cancel keeps the host up.
    EXPECT_THAT(run.out,
                HasSubstr("alert: Tarvo host: Save changes to the document \"Nota\" before closing?"));
    EXPECT_THAT(run.out, HasSubstr("File:Close [enabled]")) << run.out;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("terminate called"))) << run.out;
}
