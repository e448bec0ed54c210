// A formula confirmed in the formula panel, in tarvo-host as a user works: the panel hears the
// configuration and the selection, the formula service is asked by POST and the image lands
// embedded in the frame of the saved document; a service that fails or stalls ends in an alert.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/WebStandin.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/model/Links.h"
#include "host/text/TextStories.h"

namespace
{
const std::string kMathML = "<math><mi>x</mi><mo>+</mo><mn>1</mn></math>";

class FormulaRunner : public CompanionWithRunner
{
protected:
    // UIDs stay valid across saving and reopening, so the same numbers name the frames in the
    // script and in the document checked afterwards, long after MakeDocument has closed its own.
    struct Frames
    {
        host::UID graphic = host::kInvalidUID;
        host::UID other = host::kInvalidUID;
        host::UID locked = host::kInvalidUID;
        host::UID text = host::kInvalidUID;
    };

    // The host's session names the formula service; its time-outs are short.
    void UseFormulaService(const std::vector<std::string>& options)
    {
        formula_ = std::make_unique<WebStandin>("formula", options, home_.Path());
        ASSERT_TRUE(formula_->Listening()) << formula_->Output();
        home_.WriteConfig("ConnectTimeout=2\nReceiveTimeout=2\n");
        home_.WriteSession("server", "[Services]\nMathImageAddress=" + formula_->Endpoint() +
                                         "/formula\nMathEditorConfig=ref-42\n");
    }

    Frames MakeDocument(const std::filesystem::path& file)
    {
        Frames frames;
        host::Document& doc = session_->GetApplication().NewDocument(L"Formulas", 1);
        auto frame = [&doc](double x)
        {
            return doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {x, 20, 80, 60},
                                   host::FrameContent::Graphic);
        };
        frames.graphic = frame(20);
        frames.other = frame(120);
        frames.locked = frame(220);
        frames.text = host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(),
                                                         doc.GetLayers().front(), {20, 200, 100, 40}, u"x");
        // The two formulas differ, 1 here and 2 on the locked frame, so that the printed events
        // tell which frame they came from.
        KivraPageItem(&doc, frames.graphic).SetMathML("<math><mn>1</mn></math>");
        KivraPageItem locked(&doc, frames.locked);
        locked.SetMathML("<math><mn>2</mn></math>");
        locked.SetContentFlag(true);
        // Saved last, so that the file holds the formulas and the lock; closing then leaves the
        // file as the only copy, and doc must not be used after it.
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
        return frames;
    }

    // The added newline pins the end of the line: a search for the read-only event without data
    // does not match the line that goes on with a formula. The start is not pinned, so callers
    // pass the line from its beginning.
    static bool HasLine(const std::string& out, const std::string& line)
    {
        return out.find(line + "\n") != std::string::npos;
    }

    // Looks only at the home folder's top level, not into its subfolders.
    std::vector<std::filesystem::path> EpsFiles() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(home_.Path()))
            if (entry.path().extension() == ".eps")
                found.push_back(entry.path());
        return found;
    }

    std::unique_ptr<WebStandin> formula_;
};

TEST_F(FormulaRunner, AConfirmedFormulaIsRenderedAndEmbeddedInTheSelectedFrame)
{
    UseFormulaService({});
    const auto file = home_ / "Formulas.tdoc";
    const Frames frames = MakeDocument(file);
    auto uid = [](host::UID id) { return std::to_string(id); };
    // The single graphic frame is selected last because the confirmation applies to the selection
    // at that moment; the selections before it are there for the events they print.
    const ProgramResult run =
        RunHostScript("open " + file.string() +
                      "\n"
                      "select " +
                      uid(frames.text) +
                      "\nidle 1\n"
                      "select " +
                      uid(frames.graphic) + " " + uid(frames.other) +
                      "\nidle 1\n"
                      "select " +
                      uid(frames.locked) +
                      "\nidle 1\n"
                      "select " +
                      uid(frames.graphic) +
                      "\nidle 1\n"
                      "htmlevent es.zemtek.wiris.okclicked es.zemtek.tarvowiris.panel " +
                      kMathML +
                      "\n"
                      "save\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string& out = run.out;
    const std::string prefix = "htmlevent: es.zemtek.wiris.";
    const std::string panel = " es.zemtek.tarvowiris.panel";
    EXPECT_TRUE(HasLine(out, prefix + "init" + panel + " ref-42")) << out;
    // The text frame and the pair of frames both print this line; with no data, it ends right
    // after the panel's name.
    EXPECT_TRUE(HasLine(out, prefix + "readonlymathselected" + panel)) << out;
    EXPECT_TRUE(HasLine(out, prefix + "readonlymathselected" + panel + " <math><mn>2</mn></math>")) << out;
    // The dot that ends the prefix keeps this from matching inside "readonlymathselected".
    EXPECT_TRUE(HasLine(out, prefix + "mathselected" + panel + " <math><mn>1</mn></math>")) << out;
    EXPECT_TRUE(HasLine(out, prefix + "okclicked" + panel + " " + kMathML)) << out;
    EXPECT_TRUE(HasLine(out, "session: the formula switch is off after 2 changes")) << out;
    EXPECT_EQ(out.find("alert: "), std::string::npos) << out;

    // Comparing the whole log proves that one confirmation makes exactly one request.
    EXPECT_EQ(formula_->Log(), "POST /formula\tformat=eps\tmml=" + kMathML + "\treferer=ref-42\t200\n");
    // The image has to live in the document by now, since the downloaded file is gone.
    EXPECT_TRUE(EpsFiles().empty());

    // Reopened from disk, so the checks below see what the host saved and not what it held in
    // memory.
    host::Document& saved = session_->GetApplication().OpenDocument(juce::File(file.string()), false);
    const KivraPageItem frame(&saved, frames.graphic);
    EXPECT_EQ(frame.GetMathML(), kMathML);
    EXPECT_TRUE(frame.IsFormula());
    const host::UID graphic = host::Links::GetGraphic(saved, frames.graphic);
    // Without a graphic in the frame, the check for embedding would have nothing to speak of, so
    // the test stops here.
    ASSERT_NE(graphic, host::kInvalidUID);
    EXPECT_TRUE(frame.IsEmbedded());
}

struct FailureCase
{
    const char* name;
    std::vector<std::string> options;
};

// FormulaRunner is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FormulaRunnerFailure : public FormulaRunner, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(FormulaRunnerFailure, AServiceThatFailsOrStallsEndsInOneAlert)
{
    UseFormulaService(GetParam().options);
    const auto file = home_ / "Formulas.tdoc";
    const Frames frames = MakeDocument(file);
    // The steady clock is not moved by changes of the system time, which could falsify the
    // measured wait.
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult run =
        RunHostScript("open " + file.string() + "\nselect " + std::to_string(frames.graphic) +
                      "\nidle 1\nhtmlevent es.zemtek.wiris.okclicked es.zemtek.tarvowiris.panel " + kMathML +
                      "\nsave\nquit\n");
    // A failing service must not fail the run: the host still saves, quits and returns 0.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The two-second time-outs bound the wait; the host's start and the save take the rest.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
    EXPECT_TRUE(HasLine(run.out, "alert: Tarvo: Error downloading image.")) << run.out;
    EXPECT_TRUE(EpsFiles().empty());
    // Shows that the request did reach the service in both cases; the rest of the line is left
    // open because the two do not end alike.
    EXPECT_NE(formula_->Log().find("\tmml=" + kMathML), std::string::npos) << formula_->Log();

    host::Document& saved = session_->GetApplication().OpenDocument(juce::File(file.string()), false);
    // The formula outlives the failed download and is saved, while the frame stays without a
    // graphic.
    EXPECT_EQ(KivraPageItem(&saved, frames.graphic).GetMathML(), kMathML);
    EXPECT_EQ(host::Links::GetGraphic(saved, frames.graphic), host::kInvalidUID);
}

// Both cases must give the same alert by different ways: "not_found" is answered with a 404, while
// "stalled" runs into the host's time-out. The lambda names them, as in
// Services/FormulaRunnerFailure.AServiceThatFailsOrStallsEndsInOneAlert/stalled.
INSTANTIATE_TEST_SUITE_P(Services, FormulaRunnerFailure,
                         testing::Values(FailureCase{"not_found", {"--status", "404"}},
                                         FailureCase{"stalled", {"--stall"}}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
