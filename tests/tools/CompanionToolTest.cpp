// tarvo-companion against a service of the same bindings that records what each request carried
// and answers as the test says.
#include "common/TextConversions.h"
#include "soap/bindings/SoapBindings.h"
#include "soapKivraMiniSSvrService.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/LoopbackSoapService.h"
#include "tests/support/ScopedMiniCommandExecutors.h"
#include "tests/support/TempFolder.h"

#include <mutex>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{
// Held for each access to seen: the executors append to it while a request is served, and the
// fixture and the request loop clear and copy it from the test's side.
std::mutex seenLock;
// One line for each command an executor handled, in the order of arrival. It stands at namespace
// scope because the executors are lambdas without captures, so it outlives a fixture and has to be
// cleared between tests.
std::vector<std::string> seen;

void See(std::string line)
{
    std::lock_guard<std::mutex> guard(seenLock);
    seen.push_back(std::move(line));
}

// Joins the numbers with commas, so that 11 and 12 give "11,12". With a count of 0 the array is
// never read, so a null pointer is fine for a list the request left out.
std::string Ints(int count, const int* values)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i > 0 ? "," : "") + std::to_string(values[i]);
    return out;
}

// Two kinds of operation meet here. Commands arrive through one polymorphic operation and reach
// the executors registered below, which do the recording; InicioCliente and LoginInDesignUserID
// are operations of their own, answered directly, so they leave nothing in seen.
class RecordingService : public KivraMiniSSvrService
{
public:
    int Command(mkivra__Command_Request* command, mkivra__Response& reply) override
    {
        // A request without a command gets an empty response and still counts as served. The
        // service only passes on the pointer that Execute() returns.
        reply._response = command != nullptr ? command->Execute() : nullptr;
        return SOAP_OK;
    }
    // The fault text comes back in a SOAP fault instead of a reply, which is how the tests provoke
    // a failing call.
    int InicioCliente(mkivra__dummy&) override { return soap_senderfault("Not now.", nullptr); }
    int LoginInDesignUserID(mkivra__LoginInDesignUserID_Response& reply) override
    {
        reply.mUserID = 4711;
        return SOAP_OK;
    }
};

using Server = LoopbackSoapService<RecordingService>;

// Unchecked downcast from the base every executor receives. It holds only because each executor is
// registered under the SOAP_TYPE of the very type it casts to; keep the two in step when adding
// one, since a mismatch is undefined behaviour.
template <class Request>
Request& As(mkivra__Command_Request& request)
{
    return static_cast<Request&>(request);
}

// Each executor writes one line with the fields as they were decoded, then returns a response made
// with soap_new on the request's own soap context. That context owns the response, so nobody here
// deletes it, and it lasts until the reply has been serialised.
void RegisterRecorders(ScopedMiniCommandExecutors& executors)
{
    executors.Set(SOAP_TYPE_mkivra__AreYouReady_Request,
                  [](mkivra__Command_Request& r)
                  {
                      See("ready");
                      auto* response = soap_new_mkivra__AreYouReady_Response(r.soap, -1);
                      response->m_bReady = true;
                      return response;
                  });
    executors.Set(SOAP_TYPE_mkivra__GetInfoCurDoc_Request,
                  [](mkivra__Command_Request& r)
                  {
                      See("info");
                      auto* response = soap_new_mkivra__GetInfoCurDoc_Response(r.soap, -1);
                      // The ñ is there to carry a character outside ASCII through the XML reply
                      // and the tool's output, where "Demo ñ" is expected again.
                      response->m_NombreDoc = L"Demo ñ";
                      response->m_NumPaginas = 2;
                      return response;
                  });
    executors.Set(SOAP_TYPE_mkivra__ClientCloseSession_Request,
                  [](mkivra__Command_Request& r)
                  {
                      See("close");
                      return soap_new_mkivra__ClientCloseSession_Response(r.soap, -1);
                  });
    executors.Set(SOAP_TYPE_mkivra__RetirarPagina_Request,
                  [](mkivra__Command_Request& base)
                  {
                      auto& r = As<mkivra__RetirarPagina_Request>(base);
                      // Four flags, the stage, then the two lists, kept in separate brackets so
                      // that a page number landing among the Eis would show. Pages 11 and 12 with
                      // Ei 5 between them on the command line give "[11,12] [5]".
                      See(fmt::format("retirar {} {} {} {} {} [{}] [{}]", r.m_SoloLectura, r.m_CheckoutLayout,
                                      r.m_CheckoutContent, r.m_AllEis, r.m_StageId,
                                      Ints(r.__sizePaginas, r.m_Paginas), Ints(r.__sizeEis, r.m_Eis)));
                      return soap_new_mkivra__RetirarPagina_Response(base.soap, -1);
                  });
    executors.Set(SOAP_TYPE_mkivra__DepositarPagina_Request,
                  [](mkivra__Command_Request& base)
                  {
                      auto& r = As<mkivra__DepositarPagina_Request>(base);
                      // Without options the test expects -1 for the page and true for layout and
                      // content, which is why the command line has --no-layout and --no-content.
                      // "--page 9 --revision --no-layout" gives "depositar 9 false true true []".
                      See(fmt::format("depositar {} {} {} {} [{}]", r.m_IDPag, r.m_CheckoutLayout,
                                      r.m_CheckoutContent, r.m_Revision, Ints(r.__sizePaginas, r.m_Paginas)));
                      auto* response = soap_new_mkivra__DepositarPagina_Response(base.soap, -1);
                      // The one executor that answers with an error inside an ordinary reply, not
                      // a fault: the tool has to print "Error 12: No se pudo" and exit with 1.
                      SetReplyError(*response, 12, L"No se pudo");
                      return response;
                  });
    executors.Set(
        SOAP_TYPE_mkivra__CheckoutDocStyles_Request,
        [](mkivra__Command_Request& base)
        {
            auto& r = As<mkivra__CheckoutDocStyles_Request>(base);
            See(fmt::format("styles {} [{}]", r.m_SoloLectura, Ints(r.__sizeDocuments, r.m_Documents)));
            return soap_new_mkivra__CheckoutDocStyles_Response(base.soap, -1);
        });
    executors.Set(SOAP_TYPE_mkivra__ImportDocument_Request,
                  [](mkivra__Command_Request& base)
                  {
                      auto& r = As<mkivra__ImportDocument_Request>(base);
                      std::string line =
                          fmt::format("import {} {} {} {} {}", WideToUtf8(r.m_NombreDoc), r.m_idInstPub,
                                      r.mIdObjFunc, r.m_asTemplate, r.m_createTarvoEditorDocument);
                      // One bracket for each --page-info, its ten numbers in the order of the
                      // option. The test passes 1 to 10, all different, so two swapped fields
                      // cannot go unnoticed.
                      for (int i = 0; i < r.__sizeInfoImportDoc; ++i)
                      {
                          const auto* p = r.m_InfoImportDoc[i];
                          line +=
                              fmt::format(" [{},{},{},{},{},{},{},{},{},{}]", p->m_NumPagDoc, p->m_idPagina,
                                          p->m_idDocument, p->m_PosInsert, p->m_nNumFolio, p->m_nNumTintas,
                                          p->m_nModulosH, p->m_nModulosV, p->m_nMedianilH, p->m_nMedianilV);
                      }
                      See(line);
                      return soap_new_mkivra__ImportDocument_Response(base.soap, -1);
                  });
    executors.Set(SOAP_TYPE_mkivra__ShowDocumentVersion_Request,
                  [](mkivra__Command_Request& base)
                  {
                      auto& r = As<mkivra__ShowDocumentVersion_Request>(base);
                      std::string line = "versions";
                      for (int i = 0; i < r.__sizeInfoShowVersionDoc; ++i)
                      {
                          const auto* v = r.m_InfoShowVersionDoc[i];
                          // An entry without a file name ends in a bare colon: "--version 7:2" is
                          // recorded as "7:2:false:", while "--local-version 8:1:/tmp/a:b.tdoc"
                          // gives "8:1:true:/tmp/a:b.tdoc", the colon in the path kept.
                          line += fmt::format(" {}:{}:{}:{}", v->m_IdDocumento, v->m_VersionDocumento,
                                              v->m_LocalDocumento, WideToUtf8(v->m_filename));
                      }
                      See(line);
                      return soap_new_mkivra__ShowDocumentVersion_Response(base.soap, -1);
                  });
    executors.Set(SOAP_TYPE_mkivra__BookInDesign_Request,
                  [](mkivra__Command_Request& base)
                  {
                      auto& r = As<mkivra__BookInDesign_Request>(base);
                      std::string line = "book " + WideToUtf8(r.m_filename);
                      // Each document carries its own page list; "--document 8" without pages is
                      // recorded as "8:[]".
                      for (int i = 0; i < r.__sizeInfoBookInDesign; ++i)
                          line += fmt::format(
                              " {}:[{}]", r.m_InfoBookInDesign[i]->m_DocumentId,
                              Ints(r.m_InfoBookInDesign[i]->__sizePages, r.m_InfoBookInDesign[i]->m_Pages));
                      See(line);
                      return soap_new_mkivra__BookInDesign_Response(base.soap, -1);
                  });
}

// Puts the recorders, the service and a working folder in place for each test, and runs the real
// tool as a child process against that service.
class CompanionTool : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRecorders(executors_);
        std::lock_guard<std::mutex> guard(seenLock);
        seen.clear();
    }
    // The port option goes before the caller's arguments. Pass withPort as false when the
    // arguments name a port themselves.
    ProgramResult Run(std::vector<std::string> arguments, bool withPort = true)
    {
        std::vector<std::string> all{TARVO_COMPANION};
        if (withPort)
            all.insert(all.end(), {"--port", std::to_string(server_.Port())});
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunChildProgram(all, folder_.Path());
    }
    // Returns a copy, so that the comparison in the test runs without the lock.
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> guard(seenLock);
        return seen;
    }

    // Members are destroyed in reverse order, so the server goes before the executors its requests
    // may still use. Keep executors_ declared first.
    ScopedMiniCommandExecutors executors_;
    Server server_;
    TempFolder folder_{"tarvo-companion"};
};
} // namespace

TEST_F(CompanionTool, SendsEveryRequestWithItsOptionsAndPrintsTheReply)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string received; // what the service read; empty when it is no command
        int status;
        // The whole of standard output; left empty, it is not checked, as for the fault of
        // InicioCliente, whose text the next test looks at.
        std::string printed;
    };
    // Options are repeated and interleaved on purpose, to show that lists gather in order whatever
    // stands between their items. Where an executor leaves its response as created, the expected
    // print is that of the untouched fields, such as "Window: 0".
    const Case cases[] = {
        {{"AreYouReady"}, "ready", 0, "Ready: yes\nWindow: 0\n"},
        {{"GetInfoCurDoc"}, "info", 0, "Document: Demo ñ\nPages: 2\n"},
        {{"ClientCloseSession"}, "close", 0, "Done.\n"},
        {{"RetirarPagina", "--read-only", "--layout", "--stage", "3", "--page", "11", "--ei", "5", "--page",
          "12"},
         "retirar true true false false 3 [11,12] [5]",
         0,
         "Success: -1\nWindow: 0\n"},
        {{"RetirarPagina", "--content", "--all-eis"},
         "retirar false false true true 0 [] []",
         0,
         "Success: -1\nWindow: 0\n"},
        {{"DepositarPagina", "--pages", "4", "--pages", "5", "--no-content"},
         "depositar -1 true false false [4,5]",
         1,
         "Error 12: No se pudo\n"},
        {{"DepositarPagina", "--page", "9", "--revision", "--no-layout"},
         "depositar 9 false true true []",
         1,
         "Error 12: No se pudo\n"},
        {{"CheckoutDocStyles", "--document", "8", "--read-only", "--document", "9"},
         "styles true [8,9]",
         0,
         "Success: -1\nWindow: 0\n"},
        {{"ImportDocument", "--name", "Portada ñ", "--inst-pub", "3", "--obj-func", "4", "--template",
          "--page-info", "1,2,3,4,5,6,7,8,9,10"},
         "import Portada ñ 3 4 true false [1,2,3,4,5,6,7,8,9,10]",
         0,
         "Done.\n"},
        {{"ShowDocumentVersion", "--version", "7:2", "--local-version", "8:1:/tmp/a:b.tdoc"},
         "versions 7:2:false: 8:1:true:/tmp/a:b.tdoc",
         0,
         "Done.\n"},
        {{"BookInDesign", "--file", "Libro.indb", "--document", "7:1,2", "--document", "8"},
         "book Libro.indb 7:[1,2] 8:[]",
         0,
         "Success: -1\nWindow: 0\n"},
        {{"LoginInDesignUserID"}, "", 0, "User id: 4711\n"},
        {{"InicioCliente"}, "", 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.front());
        {
            // All cases share one fixture, so the line of the case before has to go first.
            std::lock_guard<std::mutex> guard(seenLock);
            seen.clear();
        }
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        // Compares the whole list, so a command sent twice fails as much as one not sent; for the
        // two operations that are no commands the list must stay empty.
        EXPECT_EQ(Seen(),
                  c.received.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.received});
        if (!c.printed.empty())
        {
            EXPECT_EQ(result.out, c.printed);
        }
    }
}

TEST_F(CompanionTool, AFaultIsAnErrorAndXmlShowsTheEnvelope)
{
    const ProgramResult fault = Run({"InicioCliente"});
    EXPECT_EQ(fault.status, 1);
    EXPECT_NE(fault.out.find("Not now."), std::string::npos) << fault.out;

    const ProgramResult xml = Run({"--xml", "AreYouReady"});
    EXPECT_EQ(xml.status, 0);
    // rfind with position 0 matches only at the very start: nothing may be printed before the XML
    // declaration.
    EXPECT_EQ(xml.out.rfind("<?xml", 0), 0u) << xml.out;
    EXPECT_NE(
        xml.out.find("<response xsi:type=\"mkivra:AreYouReady-Response\"><m-bReady xsi:type=\"xsd:boolean\">"
                     "true</m-bReady>"),
        std::string::npos)
        << xml.out;
    EXPECT_NE(xml.out.find("</SOAP-ENV:Envelope>"), std::string::npos) << xml.out;

    // Printing the envelope does not hide the outcome: the error code in the reply still makes the
    // exit status 1.
    const ProgramResult failedXml = Run({"--xml", "DepositarPagina"});
    EXPECT_EQ(failedXml.status, 1);
    EXPECT_NE(failedXml.out.find("<m-Codigo xsi:type=\"xsd:int\">12</m-Codigo>"), std::string::npos)
        << failedXml.out;
}

// Status 2 stands for a command line the tool refuses, with the reason and the usage on standard
// error; status 1 is for a call that was made and failed, reported on standard output.
TEST_F(CompanionTool, BadCommandLinesAndAServiceThatIsNotThere)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string message; // on standard error or output
    };
    const Case cases[] = {
        {{"RetirarPagina", "--stage", "x"}, 2, "--stage needs a whole number, not x"},
        {{"RetirarPagina", "--stage"}, 2, "--stage needs a value"},
        {{"RetirarPagina", "--colour", "red"}, 2, "unknown option --colour"},
        {{"Frobnicate"}, 2, "unknown request Frobnicate"},
        {{}, 2, "no request given"},
        {{"ImportDocument", "--page-info", "1,2,3"}, 2, "--page-info needs ten numbers"},
        {{"ShowDocumentVersion", "--local-version", "7:2"}, 2, "--local-version needs DOC:VERSION:FILE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A working port is passed even here, so the refusal can only come from the arguments.
        const ProgramResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage: tarvo-companion"), std::string::npos);
    }
    // Checked once after the loop: no refused command line may have reached the service as a
    // command.
    EXPECT_TRUE(Seen().empty());

    // The arguments bring their own port, one with no listener, hence false for withPort. The
    // time-out bounds the run should the connection hang instead of being refused.
    const ProgramResult nobody =
        Run({"--port", std::to_string(FreeLoopbackPort()), "--timeout", "5", "AreYouReady"}, false);
    EXPECT_EQ(nobody.status, 1);
    EXPECT_NE(nobody.out.find("Connection refused"), std::string::npos) << nobody.out;
}
