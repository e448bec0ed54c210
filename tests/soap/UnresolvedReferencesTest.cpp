// References an answer writes that the SOAP runtime would leave unresolved, or values it would set
// aside unread, each through the plug-in's connection: read as they are meant, or refused in
// words, never read as an empty answer.
//
// - Multi-references at the Body's level as .NET writes them (the reply with an id, each struct and
//   array named by its type, with no xsi:type), as Axis writes them, and in a SOAP 1.2 message with
//   the encoding's own ids and references: read as sent, streamed or not.
// - "href" in a SOAP 1.2 message, the encoding's "ref" in a SOAP 1.1 one, a reference whose prefix
//   no declaration binds, a reference to an id no value has, and one to a value at the Body's level
//   of a type the client does not know (which the runtime reads as an empty value of no type):
//   refused in words.
// Each call's connection works for the next call.
#include "tests/soap/AnswerCalls.h"
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/MultiReferenceForms.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
// The answer of ExecCommand whose data holds the count 42, then the label, then what follows.
std::string Answer(const std::string& label, const std::string& more = {})
{
    return kEnvelopeOpen + kEncodingNamespace +
           "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\"><item "
           "xsi:type=\"xsd:int\">42</item>" +
           label + more +
           "<item xsi:type=\"norlas:array\"><item xsi:type=\"xsd:string\">row</item></item></mData></data>"
           "</nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

std::string Label(const std::string& text)
{
    return "<item xsi:type=\"xsd:string\">" + text + "</item>";
}

// The words an answer is refused with for the reference `what`; none (the answer read) for no `what`.
std::string Unresolved(const std::string& what)
{
    return what.empty() ? what : "a reference this client does not resolve: " + what + ".";
}

class UnresolvedReferences : public AnswerCallTest
{
protected:
    static Called Serve(const std::string& answer, Framing framing, bool streamed)
    {
        const FramedAnswer framed = Framed(SoapStatusLines(200), {answer, 0, ""}, framing);
        OneAnswerServer server(framed.head, framed.body);
        return CallThenNext(server.Endpoint(), {.streamed = streamed, .receiveTimeout = 60});
    }
};
} // namespace

TEST_F(UnresolvedReferences, ValuesAtTheBodysLevelAreReadAsSentOrTheReferenceIsRefusedInWords)
{
    struct Case
    {
        const char* what;
        std::string answer;
        std::string words; // empty: read, the label "x" and the list's one entry
    };
    const std::string answer = Answer(Label("x"));
    const std::vector<Case> cases = {
        {"as .NET writes multi-references in SOAP 1.1", WrittenWithMultiReferences(answer, DotNetForm(true)),
         ""},
        {"as Axis writes multi-references in SOAP 1.1", WrittenWithMultiReferences(answer, AxisForm()), ""},
        {"the encoding's ids and references at the Body's level in SOAP 1.2",
         WrittenWithMultiReferences(answer, EncodingReferencesForm("SOAP-ENC:ref")), ""},
        {"as .NET writes multi-references, in a SOAP 1.2 envelope",
         WrittenWithMultiReferences(answer, DotNetForm(false)),
         "href=\"#ref-2\" in a SOAP 1.2 message, whose references this client reads only as \"ref\" or "
         "SOAP-ENC:ref"},
        {"the encoding's references in a SOAP 1.1 message",
         [&answer]
         {
             MultiReferenceForm form = EncodingReferencesForm("SOAP-ENC:ref");
             form.soap11 = true;
             return WrittenWithMultiReferences(answer, form);
         }(),
         "SOAP-ENC:ref=\"ref-1\" in a SOAP 1.1 message, whose references this client reads only as \"href\""},
        {"references whose prefix no declaration binds",
         WrittenWithMultiReferences(answer, EncodingReferencesForm("enc:ref")),
         "enc:ref=\"ref-1\", whose prefix \"enc\" no declaration binds"},
        {"a label whose reference's prefix no declaration binds",
         Answer("<item x:ref=\"#s\"/>", "<item SOAP-ENC:id=\"s\" xsi:type=\"xsd:string\">x</item>"),
         "x:ref=\"#s\", whose prefix \"x\" no declaration binds"},
        {"a value at the Body's level named by a type this client does not know",
         [&answer]
         {
             std::string unknown = WrittenWithMultiReferences(answer, DotNetForm(true));
             const std::string row = "<norlas:array id=\"ref-4\">";
             const size_t at = unknown.find(row);
             unknown.replace(at, row.size(), "<q:Row id=\"ref-4\" xmlns:q=\"urn:rows\">");
             unknown.replace(unknown.find("</norlas:array>", at), 15, "</q:Row>");
             return unknown;
         }(),
         "\"#ref-4\", which names a value at the Body's level of a type this client does not know "
         "(\"q:Row\")"},
        {"a reference to an id no value has", Answer("<item SOAP-ENC:ref=\"#s\"/>"),
         "\"#s\", the id of no value in the message"},
    };
    for (const Case& c : cases)
        for (const Framing framing : {Framing::Length, Framing::ByteChunks, Framing::GzipChunks})
            for (const bool streamed : {true, false})
            {
                SCOPED_TRACE(fmt::format("{}, {}{}", c.what, NameOf(framing), streamed ? ", streamed" : ""));
                ExpectReadOrRefused(Serve(c.answer, framing, streamed), Unresolved(c.words));
            }
}
