// What the runtime does with an answer's ids and references once the answer's last byte is in, as
// the plug-in's connection reads it:
//
// - it copies a value held by value (a file's name) into every place that refers to it: copies
//   past what the client gives an answer are refused in words before they are made, a few read;
// - it walks its table of ids as it saves each list and resolves the references: many ids are read
//   in time proportional to them, in a page as servers write it (multi-references as Axis writes
//   them, each list a value of its own after the reply), and ids whose values wait for copies past
//   the steps the client takes for them are refused in words within the receive time-out.
// Each call's connection works for the next call.
#include "tests/soap/AnswerCalls.h"
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AxisMultiReferences.h"
#include "tests/support/FilledText.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
constexpr size_t kMiB = size_t{1} << 20;

// The answer of ExecCommand whose data holds the count 42, the label "x" and the items given.
std::string Answer(const std::string& items)
{
    return kEnvelopeOpen + kEncodingNamespace +
           "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\"><item "
           "xsi:type=\"xsd:int\">42</item><item xsi:type=\"xsd:string\">x</item>" +
           items + "</mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

const std::string kHeld =
    "a message that would take more than the 402653184 bytes of memory this client gives one.";

const std::string kReferences = "a message whose ids and references this client would resolve in more than "
                                "the 67108864 steps it takes for one.";

// Reading takes seconds on a loaded machine: a call has a minute unless a test is of the time-out.
constexpr int kMinute = 60;

Called Serve(const FilledText& answer, Framing framing, bool streamed, int receiveTimeout = kMinute)
{
    const FramedAnswer framed = Framed(SoapStatusLines(200), answer, framing);
    OneAnswerServer server(framed.head, framed.body);
    return CallThenNext(server.Endpoint(), {.streamed = streamed, .receiveTimeout = receiveTimeout});
}

class AnswerReferences : public AnswerCallTest
{
};

// `files` file items whose names refer to the name of one more, of `size` characters, after them.
FilledText FilesNamedByOneName(int files, size_t size)
{
    std::string items = "<item xsi:type=\"norlas:array\">";
    for (int file = 0; file < files; ++file)
        items += "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:ref=\"name\"/></item>";
    items += "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:id=\"name\">@</mName></item></item>";
    const std::string answer = Answer(items);
    const size_t at = answer.find('@');
    return {answer.substr(0, at), size, answer.substr(at + 1)};
}
} // namespace

// The runtime copies the name into every file that refers to it once the answer is read: 20 copies
// of a name of 4 Mi characters, and what the plug-in builds of each, take more than the client
// gives an answer and are refused before they are made; three are read. Read by the plug-in's own
// reader (a streamed list) and by the generated one.
TEST_F(AnswerReferences, CopiesOfAValueHeldByValueCountAgainstWhatTheClientGivesAnAnswer)
{
    struct Case
    {
        const char* what;
        FilledText answer;
        std::string words; // empty: read
    };
    const std::vector<Case> cases = {
        {"20 files whose names are one of 4 Mi characters", FilesNamedByOneName(20, 4 * kMiB), kHeld},
        {"3 files whose names are one of 4 Mi characters", FilesNamedByOneName(3, 4 * kMiB), ""},
    };
    for (const Case& c : cases)
        for (const Framing framing : {Framing::Chunks, Framing::GzipToClose})
            for (const bool streamed : {true, false})
            {
                SCOPED_TRACE(fmt::format("{}, {}{}", c.what, NameOf(framing), streamed ? ", streamed" : ""));
                ExpectReadOrRefused(Serve(c.answer, framing, streamed), c.words);
            }
}

namespace
{
// `count` empty strings with ids in one list, and `arrays` plain arrays after it.
std::string IdsBesideArrays(int count, int arrays)
{
    std::string items = "<item xsi:type=\"norlas:array\">";
    for (int id = 0; id < count; ++id)
        items += fmt::format("<item SOAP-ENC:id=\"s{}\" xsi:type=\"xsd:string\"/>", id);
    items += "</item>";
    for (int array = 0; array < arrays; ++array)
        items += "<item xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">1</item></item>";
    return Answer(items);
}

// `count` empty strings with ids in one list of data that names itself: the data, and its lists
// with it, are the generated reader's, which walks every id for each item it saves.
std::string IdsInDataThatNamesItself(int count)
{
    std::string answer = IdsBesideArrays(count, 0);
    const std::string data = "<data xsi:type=\"norlas:CResponseData\">";
    answer.replace(answer.find(data), data.size(),
                   "<data SOAP-ENC:id=\"d\" xsi:type=\"norlas:CResponseData\">");
    return answer;
}

// `count` files whose names each refer to a name of its own, the names after them: every name
// waits for its copy, and the runtime walks every id for each.
std::string NamesEachReferredToOnce(int count)
{
    std::string items = "<item xsi:type=\"norlas:array\">";
    for (int file = 0; file < count; ++file)
        items += fmt::format(
            "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:ref=\"n{}\"/></item>", file);
    for (int file = 0; file < count; ++file)
        items += fmt::format(
            "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:id=\"n{}\">n</mName></item>", file);
    return Answer(items + "</item>");
}

} // namespace

// Many ids are read in time proportional to them, a list streamed or not: 60,000 ids in one list,
// beside 20,000 arrays, and a page of 20,000 rows written as Axis writes multi-references are read
// as sent within the receive time-out. Ids in lists the generated reader saves (of data that names
// itself), which it would walk in billions of steps, are refused in words as they come; ids whose
// values wait for copies, 20,000 of them, which the runtime would resolve in billions of steps, are
// refused in words within the time-out.
TEST_F(AnswerReferences, ManyIdsAreReadOrRefusedInWordsWithinTheReceiveTimeOut)
{
    constexpr int kTimeout = 10;
    struct Case
    {
        const char* what;
        std::string answer;
        bool streamed;
        std::string words; // empty: read
    };
    const std::vector<Case> cases = {
        {"60,000 ids in one list", IdsBesideArrays(60000, 0), true, ""},
        {"60,000 ids in one list", IdsBesideArrays(60000, 0), false, ""},
        {"60,000 ids beside 20,000 arrays", IdsBesideArrays(60000, 20000), true, ""},
        {"20,000 rows as Axis writes multi-references", MultiReferencesAsAxisWritesThem(20000), true, ""},
        {"2,000 rows as Axis writes multi-references", MultiReferencesAsAxisWritesThem(2000), false, ""},
        {"20,000 rows of values named by their types", MultiReferencesAsAxisWritesThem(20000, true), true,
         ""},
        {"60,000 ids in one list of data that names itself", IdsInDataThatNamesItself(60000), true,
         kReferences},
        {"20,000 names each referred to once", NamesEachReferredToOnce(20000), true, kReferences},
        {"20,000 names each referred to once", NamesEachReferredToOnce(20000), false, kReferences},
    };
    for (const Case& c : cases)
        for (const Framing framing : {Framing::Chunks, Framing::GzipToClose})
        {
            SCOPED_TRACE(fmt::format("{}, {}{}", c.what, NameOf(framing), c.streamed ? ", streamed" : ""));
            const Called called = Serve({c.answer, 0, ""}, framing, c.streamed, kTimeout);
            ExpectReadOrRefused(called, c.words);
            // The time-out and the slack a loaded machine takes.
            EXPECT_LT(called.seconds, kTimeout + 20);
        }
}
