// The in-process Ghostscript: its delegate table, the argument vectors it builds, loading and
// retrying the library, a stand-in library without gsapi_exit, the verbose echo, and the real
// interpreter on good and failing PostScript.
#include "common/media/gsloader.h"

#include "tests/common/media/GhostscriptClientPath.h"
#include "tests/support/TempFolder.h"

#include <Magick++.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;
using namespace MagickLib;

namespace
{
const fs::path kFakeLibraries = TARVO_FAKE_GS_DIR;
const fs::path kSystemLibrary = TARVO_SYSTEM_LIBGS;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class GhostscriptLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Magick::InitializeMagick(nullptr);
        InitGSDelegates();
        // Drops a library that is still loaded, so that the test loads the one from its own client
        // path.
        FreeGSLib();
    }
    void TearDown() override
    {
        FreeGSLib();
        DestroyExceptionInfo(&exception_);
    }

    // The client path, holding the library given (none when empty).
    void ClientPathWith(const fs::path& library) { SetGhostscriptClientPath(folder_ / "client", library); }

    // Returns 1 when the interpreter succeeds and 0 otherwise, with any reason left in exception_.
    // The reader must be in the table, since the record found is used without a check for null.
    int Run(const GSCommandValues& values, const char* reader = "gs-color", int verbose = 0)
    {
        return NorlaInvokePostscriptDelegate(verbose, FillGSCommand(*FindGSDelegate(reader), values),
                                             &exception_);
    }

    TempFolder folder_{"tarvo-gsloader"};
    // GetExceptionInfo sets the C structure to its empty state before any test uses it; TearDown
    // releases what a failing run stored in it.
    ExceptionInfo exception_ = []
    {
        ExceptionInfo e;
        GetExceptionInfo(&e);
        return e;
    }();
};
} // namespace

TEST_F(GhostscriptLoader, TheTableHoldsTwelveRecordsThatKeepSafer)
{
    ASSERT_EQ(GSDelegates().size(), 12u);
    for (const GSDelegateRecord& record : GSDelegates())
    {
        EXPECT_STREQ(record.path, "internal");
        EXPECT_EQ(record.signature, 0xABACADABUL);
        EXPECT_NE(std::string(record.commands).find("-dSAFER"), std::string::npos) << record.decode;
        EXPECT_EQ(std::string(record.commands).find(" -sDEVICE=pswrite"), std::string::npos);
        EXPECT_EQ(std::string(record.commands).find(" -sDEVICE=epswrite"), std::string::npos);
    }
    const GSDelegateRecord* color = FindGSDelegate("gs-color");
    ASSERT_NE(color, nullptr);
    // Compares addresses: the lookup returns the table's own element, not a copy. Record 6 is at
    // index 5.
    EXPECT_EQ(&GSDelegates()[5], color) << "record 6";
    EXPECT_EQ(color->mode, 1);
    EXPECT_EQ(color->stealth, 1);
    GSCommandValues values;
    values.outputFile = "out.ppm";
    values.inputFile = "in.eps";
    // Each argument is a string of its own, with %o and %i replaced by the file names:
    // "-sOutputFile=%o" becomes "-sOutputFile=out.ppm".
    const std::vector<std::string> args = FillGSCommand(*color, values);
    EXPECT_NE(std::find(args.begin(), args.end(), "-sDEVICE=ppmraw"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-dMaxBitmap=50000000"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-sOutputFile=out.ppm"), args.end());
    EXPECT_EQ(
        FindGSDelegate("eps", "ps")->commands,
        std::string("-q -dBATCH -dSAFER -dMaxBitmap=300000000 -dNOPAUSE -sDEVICE=ps2write -sOutputFile=%o -- "
                    "\"%i\" -c quit"));
    EXPECT_EQ(FindGSDelegate("nothing"), nullptr);
}

TEST_F(GhostscriptLoader, AQuoteInAFileNameStaysInsideItsArgument)
{
    ClientPathWith(kFakeLibraries / "full" / kGhostscriptLibraryName);
    const fs::path recorded = folder_ / "arguments.txt";
    ScopedEnv record("FAKE_GS_ARGUMENTS", recorded.string());
    GSCommandValues values;
    values.resolution = "300x300";
    values.pageOptions = {"-dFirstPage=1", "-dLastPage=1"};
    values.outputFile = "/tmp/o\" -dNOSAFER \"x.png";
    values.inputFile = "a\" -dNOSAFER \"b.eps";
    EXPECT_EQ(Run(values), 1);
    const std::vector<std::string> args = Lines(ReadWholeFile(recorded));
    EXPECT_NE(std::find(args.begin(), args.end(), "a\" -dNOSAFER \"b.eps"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-sOutputFile=/tmp/o\" -dNOSAFER \"x.png"), args.end());
    // The search compares whole arguments. The text -dNOSAFER does occur inside both file names,
    // but a quote in a name must not end the argument and make an option of the rest.
    EXPECT_EQ(std::find(args.begin(), args.end(), "-dNOSAFER"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-dSAFER"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-dFirstPage=1"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "-r300x300"), args.end());
    EXPECT_EQ(args.back(), "quit");
}

TEST_F(GhostscriptLoader, NoLibraryGivesZeroAndTheNextCallTriesAgain)
{
    ClientPathWith({});
    EXPECT_EQ(Run({}), 0);
    // A missing library gives 0 and leaves the exception empty, while a failed run gives 0 with
    // DelegateError, so a caller can tell the two apart.
    EXPECT_EQ(exception_.severity, UndefinedException);
    EXPECT_FALSE(GSLibLoaded());
    fs::create_symlink(kFakeLibraries / "full" / kGhostscriptLibraryName,
                       folder_ / "client" / kGhostscriptLibraryName);
    // The client path is the same as before; only the link is new. The earlier failure must not be
    // remembered.
    EXPECT_EQ(Run({}), 1);
    EXPECT_TRUE(GSLibLoaded());
}

TEST_F(GhostscriptLoader, ALibraryWithoutExitIsClosedAgain)
{
    const fs::path library = kFakeLibraries / "noexit" / kGhostscriptLibraryName;
    ClientPathWith(library);
    InitGSLib();
    EXPECT_FALSE(GSLibLoaded());
    // With RTLD_NOLOAD dlopen gives a handle only for a library that is already loaded, so null
    // shows that the rejected one was closed and not just ignored.
    EXPECT_EQ(dlopen((folder_ / "client" / kGhostscriptLibraryName).c_str(), RTLD_NOW | RTLD_NOLOAD),
              nullptr);
    EXPECT_EQ(Run({}), 0);
}

TEST_F(GhostscriptLoader, AFailingStatusGivesZeroWithTheReason)
{
    ClientPathWith(kFakeLibraries / "full" / kGhostscriptLibraryName);
    // A positive status counts as a failure too, not only the negative ones.
    for (const char* status : {"-100", "-1", "1"})
    {
        ScopedEnv failing("FAKE_GS_STATUS", status);
        // Emptied for each status, so that the error of one round cannot satisfy the checks of the
        // next.
        DestroyExceptionInfo(&exception_);
        GetExceptionInfo(&exception_);
        EXPECT_EQ(Run({}), 0) << status;
        EXPECT_EQ(exception_.severity, DelegateError) << status;
        EXPECT_STREQ(exception_.reason, "Postscript delegate failed") << status;
    }
}

TEST_F(GhostscriptLoader, TheVerboseEchoGoesToStandardError)
{
    ClientPathWith(kFakeLibraries / "full" / kGhostscriptLibraryName);
    GSCommandValues values;
    values.inputFile = "in.ps";
    // Both streams are captured, to show that the echo goes to one and leaves the other empty.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(values, "gs-color", 1), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(err.starts_with("[ghostscript library] \"-q\" \"-dBATCH\" \"-dSAFER\"")) << err;
    EXPECT_NE(err.find(" \"-sDEVICE=ppmraw\""), std::string::npos) << err;
    EXPECT_NE(err.find(" \"in.ps\""), std::string::npos) << err;
    // The echo leaves the line open, without a newline of its own.
    EXPECT_FALSE(err.ends_with("\n"));
    EXPECT_EQ(out, "");
}

TEST_F(GhostscriptLoader, TheRealInterpreterRendersAndReportsAPostScriptError)
{
    ClientPathWith(kSystemLibrary);
    WriteWholeFile(folder_ / "good.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n"
                                         "1 0 0 setrgbcolor 0 0 72 36 rectfill showpage\n");
    WriteWholeFile(folder_ / "bad.ps", "%!PS\n/x nosuchoperator def\nshowpage\n");
    GSCommandValues values;
    // 144 dots per inch are two pixels per point, so the box of 72 by 36 points gives an image of
    // 144 by 72.
    values.resolution = "144x144";
    // Crops the page to the file's bounding box; otherwise the image would have the size of the
    // interpreter's page.
    values.pageOptions = {"-dEPSCrop"};
    values.inputFile = (folder_ / "good.eps").string();
    values.outputFile = (folder_ / "good.png").string();
    EXPECT_EQ(Run(values, "gs-color+alpha"), 1);
    Magick::Image rendered((folder_ / "good.png").string());
    EXPECT_EQ(rendered.columns(), 144u);
    EXPECT_EQ(rendered.rows(), 72u);

    values.inputFile = (folder_ / "bad.ps").string();
    values.outputFile = (folder_ / "bad.png").string();
    // The interpreter prints its PostScript error on standard output; capturing it keeps it out of
    // the test's own output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(values, "gs-color+alpha"), 0);
    testing::internal::GetCapturedStdout();
    // The good run came first with the same exception object, so this severity comes from the
    // failing one.
    EXPECT_EQ(exception_.severity, DelegateError);
}
