// tarvo-companion and a hand-written SOAP client (curl) against tarvo-host with the plug-in, as a
// user runs them: separate processes, the host's own home folder, the stand-in server.
#include "tests/plugin/CompanionRunnerFixture.h"

namespace
{
// The xsi:type on the inner element selects the request, so both the xsi and k prefixes must stay
// declared on the envelope.
const char* kGetInfoCurDoc =
    "<?xml version=\"1.0\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"\n"
    "               xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:k=\"urn:dunmark-mini\">\n"
    "  <soap:Body><k:Command><what xsi:type=\"k:GetInfoCurDoc-Request\"/></k:Command></soap:Body>\n"
    "</soap:Envelope>\n";
// Here the request is the body's own element, with no k:Command around it.
const char* kLoginUser = "<?xml version=\"1.0\"?>\n"
                         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                         "xmlns:k=\"urn:dunmark-mini\"><soap:Body><k:LoginInDesignUserID/></soap:Body>"
                         "</soap:Envelope>\n";
} // namespace

// Each case runs a new host process on the same home folder and port_, so one host has to finish
// before the next starts.
TEST_F(CompanionWithRunner, AnswersAsTheHostStandsAndCurlGetsTheSameReplies)
{
    struct Case
    {
        const char* name;
        std::string script;
        // Exit status and standard output expected of GetInfoCurDoc; a refusal gives 1 and its
        // Error line is still read from out.
        int status;
        std::string answer;
    };
    // Saved with server document id 77 and closed here, before a host opens it by path.
    const auto checkedOut = MakeCheckedOutCopy();
    const Case cases[] = {
        {"a new front document", "new Demo 2\n", 0, "Document: Demo\nPages: 2\n"},
        {"a checked-out copy", "open " + checkedOut.string() + "\n", 1,
         "Error 53: This document is already in the system.\n"},
        {"no document", "", 1, "Error 53: There is no active document.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // StartHost closes its marker document before c.script runs, so an empty script leaves no
        // document open.
        auto host = StartHost(c.script);
        const ProgramResult ready = Companion({"AreYouReady"});
        EXPECT_EQ(ready.status, 0) << ready.err;
        EXPECT_EQ(ready.out, "Ready: yes\nWindow: 0\n");
        const ProgramResult user = Companion({"LoginInDesignUserID"});
        EXPECT_EQ(user.status, 0) << user.err;
        EXPECT_EQ(user.out, "User id: 7\n");
        const ProgramResult info = Companion({"GetInfoCurDoc"});
        EXPECT_EQ(info.status, c.status) << info.err;
        EXPECT_EQ(info.out, c.answer);

        // The same envelope either way: a client of another make reads what the companion reads.
        const ProgramResult xml = Companion({"--xml", "GetInfoCurDoc"});
        const ProgramResult curl = Curl(kGetInfoCurDoc);
        EXPECT_EQ(curl.status, 0) << curl.err;
        // Without this, an empty curl reply would match a companion output of just a newline.
        EXPECT_FALSE(curl.out.empty());
        EXPECT_EQ(xml.out, curl.out + "\n");
        EXPECT_EQ(Companion({"--xml", "LoginInDesignUserID"}).out, Curl(kLoginUser).out + "\n");

        const ProgramResult end = host->Finish(true);
        EXPECT_EQ(end.status, 0) << end.out << end.err;
        EXPECT_NE(end.out.find("host: closed library"), std::string::npos) << end.out;
    }
}
