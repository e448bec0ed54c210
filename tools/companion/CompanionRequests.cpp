/*
 * Builds the table of requests that can be sent to the server, each with its name, usage text,
 * known options and a function that sends it through the gSOAP proxy and returns printable lines.
 * Most of these functions fill a request record and hand it to SendCommand, which turns the answer
 * into text; two call a proxy method of their own. Records and arrays are allocated in the proxy's
 * own soap context, which also owns their memory. Option values are parsed while the record is
 * filled, so a bad one throws UsageError before anything is sent.
 */
#include "tools/companion/CompanionRequests.h"

#include "common/TextConversions.h"
#include "soap/bindings/SoapBindings.h"
#include "soapKivraMiniSSvrProxy.h"

#include <algorithm>

#include <fmt/format.h>

namespace
{
// Copies a vector into memory owned by the soap context, because the request points to the array
// after the vector itself may be gone. The memory is raw and is filled by assignment, so T has to
// be a plain type such as the int32_t and pointers used here. An empty vector gives null, to go
// with a count of 0.
template <class T>
T* Block(struct soap* context, const std::vector<T>& values)
{
    if (values.empty())
        return nullptr;
    auto* block = static_cast<T*>(soap_malloc(context, values.size() * sizeof(T)));
    std::copy(values.begin(), values.end(), block);
    return block;
}

// Turns the context's current fault into a failed reply. The text is split at newlines and empty
// lines are dropped, so "A", a blank line and "B" become two lines.
CompanionReply Fault(struct soap* context)
{
    char text[1024] = "";
    // The size limits the text to the buffer, so a longer fault is cut off and not written past
    // its end.
    soap_sprint_fault(context, text, sizeof text);
    CompanionReply reply{true, {}};
    std::string line;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '\n')
        {
            if (!line.empty())
                reply.lines.push_back(line);
            line.clear();
        }
        else
            line += *c;
    }
    // The last line may have no newline after it and would be lost without this.
    if (!line.empty())
        reply.lines.push_back(line);
    return reply;
}

std::string Yes(bool value)
{
    return value ? "yes" : "no";
}

// Adds the lines particular to one type of response. gSOAP's soap_type() is virtual and tells the
// real type behind the base reference, which is what makes the static_cast in each case valid. A
// new response type with fields worth showing needs its own case here.
void Describe(const mkivra__Command_Response& response, std::vector<std::string>& lines)
{
    switch (response.soap_type())
    {
    case SOAP_TYPE_mkivra__AreYouReady_Response:
    {
        const auto& r = static_cast<const mkivra__AreYouReady_Response&>(response);
        lines.push_back("Ready: " + Yes(r.m_bReady));
        lines.push_back(fmt::format("Window: {}", r.m_Hwnd));
        return;
    }
    case SOAP_TYPE_mkivra__GetInfoCurDoc_Response:
    {
        const auto& r = static_cast<const mkivra__GetInfoCurDoc_Response&>(response);
        lines.push_back("Document: " + WideToUtf8(r.m_NombreDoc));
        lines.push_back(fmt::format("Pages: {}", r.m_NumPaginas));
        return;
    }
    case SOAP_TYPE_mkivra__RetirarPagina_Response:
    {
        const auto& r = static_cast<const mkivra__RetirarPagina_Response&>(response);
        lines.push_back(fmt::format("Success: {}", r.m_nSuccess));
        lines.push_back(fmt::format("Window: {}", r.m_Hwnd));
        return;
    }
    case SOAP_TYPE_mkivra__CheckoutDocStyles_Response:
    {
        const auto& r = static_cast<const mkivra__CheckoutDocStyles_Response&>(response);
        lines.push_back(fmt::format("Success: {}", r.m_nSuccess));
        lines.push_back(fmt::format("Window: {}", r.m_Hwnd));
        return;
    }
    case SOAP_TYPE_mkivra__DepositarPagina_Response:
    {
        const auto& r = static_cast<const mkivra__DepositarPagina_Response&>(response);
        lines.push_back(fmt::format("Success: {}", r.m_nSuccess));
        lines.push_back(fmt::format("Window: {}", r.m_Hwnd));
        return;
    }
    case SOAP_TYPE_mkivra__BookInDesign_Response:
    {
        const auto& r = static_cast<const mkivra__BookInDesign_Response&>(response);
        lines.push_back(fmt::format("Success: {}", r.m_nSuccess));
        lines.push_back(fmt::format("Window: {}", r.m_Hwnd));
        return;
    }
    // A response type without a case above still gets a line, so that a successful request is not
    // answered with silence.
    default:
        lines.push_back("Done.");
    }
}

// Writes one line per entry, such as "Warning 3: text", and skips null entries. With a count of 0
// the array is not touched, so it may be null.
void AddInfos(const char* kind, int count, mkivra__Info** infos, std::vector<std::string>& lines)
{
    for (int i = 0; i < count; ++i)
        if (infos[i] != nullptr)
            lines.push_back(
                fmt::format("{} {}: {}", kind, infos[i]->m_Codigo, WideToUtf8(infos[i]->m_Descripcion)));
}

// One mkivra:Command; a reply with an error shows the error and nothing else of the response.
CompanionReply SendCommand(KivraMiniSSvrProxy& proxy, mkivra__Command_Request* request)
{
    mkivra__Response answer{};
    // A failed call leaves its fault in the context, and since the proxy is that context, Fault
    // can read it from there.
    if (proxy.Command(request, answer) != SOAP_OK)
        return Fault(&proxy);
    // The call can succeed and still bring no response, so this is checked before the dereference
    // below.
    if (answer._response == nullptr)
        return {true, {"The reply carries no response."}};
    const mkivra__Command_Response& response = *answer._response;
    CompanionReply reply;
    if (response.m_Error != nullptr)
    {
        reply.failed = true;
        reply.lines.push_back(fmt::format("Error {}: {}", response.m_Error->m_Codigo,
                                          WideToUtf8(response.m_Error->m_Descripcion)));
    }
    // Warnings and information are listed with or without an error. What an error leaves out is
    // the part written by Describe.
    AddInfos("Warning", response.__sizeWarnings, response.m_Warnings, reply.lines);
    AddInfos("Information", response.__sizeInformacion, response.m_Informacion, reply.lines);
    if (!reply.failed)
        Describe(response, reply.lines);
    return reply;
}

// "DOC:VERSION" or "DOC:VERSION:FILE" (the file name may hold colons).
mkivra__InfoShowVersionDoc* VersionRecord(struct soap* context, const std::string& text, bool local)
{
    // For "12:3:a:b.indd" first is 2 and second is 4, which gives document 12, version 3 and the
    // file name "a:b.indd", since colons after the second are not looked at.
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    // The file part is required for a local version and optional otherwise. The check comes before
    // the record is created.
    if (first == std::string::npos || (local && second == std::string::npos))
        throw UsageError(local ? "--local-version needs DOC:VERSION:FILE, not " + text
                               : "--version needs DOC:VERSION, not " + text);
    // A count of -1 asks gSOAP for a single object and not an array. The context owns it, so
    // nothing here deletes it.
    auto* record = soap_new_mkivra__InfoShowVersionDoc(context, -1);
    record->m_IdDocumento = CompanionOptions::ParseInt("a document id", text.substr(0, first));
    // The length leaves out both colons: with first at 2 and second at 4 it is 1. Without a second
    // colon the version runs to the end of the text.
    record->m_VersionDocumento = CompanionOptions::ParseInt(
        "a version",
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    record->m_LocalDocumento = local;
    if (second != std::string::npos)
        record->m_filename = Utf8ToWide(text.substr(second + 1));
    return record;
}

// "DOC" or "DOC:PAGE,PAGE...".
mkivra__InfoBookInDesign* BookRecord(struct soap* context, const std::string& text)
{
    auto* record = soap_new_mkivra__InfoBookInDesign(context, -1);
    const size_t colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text as the document
    // id.
    record->m_DocumentId = CompanionOptions::ParseInt("--document", text.substr(0, colon));
    std::vector<int32_t> pages;
    if (colon != std::string::npos)
    {
        std::string rest = text.substr(colon + 1);
        // The test is "<=" so that an empty part is still parsed and refused: "7:" leaves rest
        // empty and "7:3," leaves nothing after the comma, and both throw UsageError.
        for (size_t start = 0; start <= rest.size();)
        {
            const size_t comma = rest.find(',', start);
            // At the last number comma is npos, so the length is larger than what is left and
            // substr stops at the end of the text.
            pages.push_back(
                CompanionOptions::ParseInt("a page of --document", rest.substr(start, comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    // For "7" there are no pages, which gives a count of 0 and a null array; "7:3,4" gives a count
    // of 2. Count and array have to come from the same vector.
    record->__sizePages = static_cast<int>(pages.size());
    record->m_Pages = Block(context, pages);
    return record;
}

// The ten numbers of one page, in the record's order.
mkivra__InfoImportDoc* ImportRecord(struct soap* context, const std::string& text)
{
    std::vector<int32_t> numbers;
    // Splits at commas in the same way as BookRecord, so an empty part, also one after a trailing
    // comma, is refused by ParseInt.
    for (size_t start = 0; start <= text.size();)
    {
        const size_t comma = text.find(',', start);
        numbers.push_back(CompanionOptions::ParseInt("--page-info", text.substr(start, comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The copy below writes through a table of ten pointers, so this check also keeps it within
    // bounds. Changing the number of fields means changing the check, the table and both texts
    // together.
    if (numbers.size() != 10)
        throw UsageError("--page-info needs ten numbers separated by commas, not " + text);
    auto* record = soap_new_mkivra__InfoImportDoc(context, -1);
    // The position in the text decides the field: the first number goes to m_NumPagDoc, the fourth
    // to m_PosInsert and the tenth to m_nMedianilV. Reordering the table would change what an
    // existing command line means.
    int32_t* fields[] = {&record->m_NumPagDoc, &record->m_idPagina,  &record->m_idDocument,
                         &record->m_PosInsert, &record->m_nNumFolio, &record->m_nNumTintas,
                         &record->m_nModulosH, &record->m_nModulosV, &record->m_nMedianilH,
                         &record->m_nMedianilV};
    for (size_t i = 0; i < numbers.size(); ++i)
        *fields[i] = numbers[i];
    return record;
}

// Copies the pointers and not the records, which already live in the same context. The result is
// the array of pointers that the request types expect.
template <class T>
T** Records(struct soap* context, const std::vector<T*>& records)
{
    return Block(context, records);
}

// Makes an entry for a command that has nothing to fill in. The maker is a plain function pointer,
// so the lambdas passed in cannot capture anything. It is called anew for every send, with the
// proxy as the context that owns the request.
CompanionRequest NoOptions(const std::string& name, mkivra__Command_Request* (*make)(struct soap*))
{
    return {name, "", {}, [make](KivraMiniSSvrProxy& proxy, const CompanionOptions&) {
                return SendCommand(proxy, make(&proxy));
            }};
}

// Builds the entries in the order in which CompanionRequests later gives them. The option names
// stand three times in an entry, and have to agree: in the usage text, in the list of known
// options and in the function. A name missing from the list is refused as unknown, while one
// misspelt in the function quietly reads as not given.
std::vector<CompanionRequest> MakeRequests()
{
    std::vector<CompanionRequest> requests;
    requests.push_back(NoOptions("AreYouReady",
                                 [](struct soap* context) -> mkivra__Command_Request*
                                 { return soap_new_mkivra__AreYouReady_Request(context, -1); }));
    requests.push_back(NoOptions("GetInfoCurDoc",
                                 [](struct soap* context) -> mkivra__Command_Request*
                                 { return soap_new_mkivra__GetInfoCurDoc_Request(context, -1); }));
    // This call has a proxy method of its own and no command record, so it reports its fault and
    // its answer here, without SendCommand.
    requests.push_back({"LoginInDesignUserID",
                        "",
                        {},
                        [](KivraMiniSSvrProxy& proxy, const CompanionOptions&)
                        {
                            mkivra__LoginInDesignUserID_Response answer;
                            if (proxy.LoginInDesignUserID(answer) != SOAP_OK)
                                return Fault(&proxy);
                            return CompanionReply{false, {fmt::format("User id: {}", answer.mUserID)}};
                        }});
    requests.push_back({"InicioCliente",
                        "",
                        {},
                        [](KivraMiniSSvrProxy& proxy, const CompanionOptions&)
                        {
                            mkivra__dummy answer;
                            // The answer carries nothing to show, so success is a plain "Done."
                            if (proxy.InicioCliente(answer) != SOAP_OK)
                                return Fault(&proxy);
                            return CompanionReply{false, {"Done."}};
                        }});
    requests.push_back(NoOptions("ClientCloseSession",
                                 [](struct soap* context) -> mkivra__Command_Request*
                                 { return soap_new_mkivra__ClientCloseSession_Request(context, -1); }));
    requests.push_back(
        {"RetirarPagina",
         "[--read-only] [--layout] [--content] [--all-eis] [--stage ID] [--page ID]... [--ei ID]...",
         {{"read-only", false},
          {"layout", false},
          {"content", false},
          {"all-eis", false},
          {"stage", true},
          {"page", true},
          {"ei", true}},
         [](KivraMiniSSvrProxy& proxy, const CompanionOptions& o)
         {
             // The request is made in the proxy's context, like the arrays it will point to, so
             // they share one lifetime.
             auto* request = soap_new_mkivra__RetirarPagina_Request(&proxy, -1);
             request->m_SoloLectura = o.Flag("read-only");
             request->m_CheckoutLayout = o.Flag("layout");
             request->m_CheckoutContent = o.Flag("content");
             request->m_AllEis = o.Flag("all-eis");
             // The stage is 0 if not given, and the last value counts if it is given more than
             // once.
             request->m_StageId = o.Int("stage", 0);
             // Repeated options add up: "--page 4 --page 9" gives a count of 2 and the array 4, 9.
             // Without any, the count is 0 and the array null.
             const auto pages = o.Ints("page");
             request->__sizePaginas = static_cast<int>(pages.size());
             request->m_Paginas = Block(&proxy, pages);
             const auto eis = o.Ints("ei");
             request->__sizeEis = static_cast<int>(eis.size());
             request->m_Eis = Block(&proxy, eis);
             return SendCommand(proxy, request);
         }});
    requests.push_back({"CheckoutDocStyles",
                        "[--read-only] [--document ID]...",
                        {{"read-only", false}, {"document", true}},
                        [](KivraMiniSSvrProxy& proxy, const CompanionOptions& o)
                        {
                            auto* request = soap_new_mkivra__CheckoutDocStyles_Request(&proxy, -1);
                            request->m_SoloLectura = o.Flag("read-only");
                            const auto documents = o.Ints("document");
                            request->__sizeDocuments = static_cast<int>(documents.size());
                            request->m_Documents = Block(&proxy, documents);
                            return SendCommand(proxy, request);
                        }});
    requests.push_back(
        {"DepositarPagina",
         "[--page ID] [--pages ID]... [--no-layout] [--no-content] [--revision]",
         {{"page", true}, {"pages", true}, {"no-layout", false}, {"no-content", false}, {"revision", false}},
         [](KivraMiniSSvrProxy& proxy, const CompanionOptions& o)
         {
             auto* request = soap_new_mkivra__DepositarPagina_Request(&proxy, -1);
             // This reads the single "page", which is -1 if not given. It is a different option
             // from "pages", which may be repeated and fills the array below.
             request->m_IDPag = o.Int("page", -1);
             // Layout and content are on unless switched off, the reverse of RetirarPagina, where
             // they have to be asked for.
             request->m_CheckoutLayout = !o.Flag("no-layout");
             request->m_CheckoutContent = !o.Flag("no-content");
             request->m_Revision = o.Flag("revision");
             const auto pages = o.Ints("pages");
             request->__sizePaginas = static_cast<int>(pages.size());
             request->m_Paginas = Block(&proxy, pages);
             return SendCommand(proxy, request);
         }});
    requests.push_back({"ImportDocument",
                        "[--name NAME] [--inst-pub ID] [--obj-func ID] [--template] [--editor-document] "
                        "[--page-info N,N,N,N,N,N,N,N,N,N]...",
                        {{"name", true},
                         {"inst-pub", true},
                         {"obj-func", true},
                         {"template", false},
                         {"editor-document", false},
                         {"page-info", true}},
                        [](KivraMiniSSvrProxy& proxy, const CompanionOptions& o)
                        {
                            auto* request = soap_new_mkivra__ImportDocument_Request(&proxy, -1);
                            // Without the option the name is an empty string, and the two ids
                            // below are 0. No option of this request is compulsory here.
                            request->m_NombreDoc = o.Text("name");
                            request->m_idInstPub = o.Int("inst-pub", 0);
                            request->mIdObjFunc = o.Int("obj-func", 0);
                            request->m_asTemplate = o.Flag("template");
                            request->m_createTarvoEditorDocument = o.Flag("editor-document");
                            std::vector<mkivra__InfoImportDoc*> records;
                            // Each "--page-info" becomes one record of ten numbers. A bad one
                            // throws out of the loop, and the records made before it stay with the
                            // context.
                            for (const std::string& value : o.Values("page-info"))
                                records.push_back(ImportRecord(&proxy, value));
                            request->__sizeInfoImportDoc = static_cast<int>(records.size());
                            request->m_InfoImportDoc = Records(&proxy, records);
                            return SendCommand(proxy, request);
                        }});
    requests.push_back({"ShowDocumentVersion",
                        "[--version DOC:VERSION]... [--local-version DOC:VERSION:FILE]...",
                        {{"version", true}, {"local-version", true}},
                        [](KivraMiniSSvrProxy& proxy, const CompanionOptions& o)
                        {
                            auto* request = soap_new_mkivra__ShowDocumentVersion_Request(&proxy, -1);
                            std::vector<mkivra__InfoShowVersionDoc*> records;
                            // Values are grouped by option name, so the "--version" records come
                            // before the "--local-version" ones, whatever their order on the
                            // command line.
                            for (const std::string& value : o.Values("version"))
                                records.push_back(VersionRecord(&proxy, value, false));
                            for (const std::string& value : o.Values("local-version"))
                                records.push_back(VersionRecord(&proxy, value, true));
                            request->__sizeInfoShowVersionDoc = static_cast<int>(records.size());
                            request->m_InfoShowVersionDoc = Records(&proxy, records);
                            return SendCommand(proxy, request);
                        }});
    requests.push_back({"BookInDesign",
                        "[--file NAME] [--document DOC[:PAGE,PAGE...]]...",
                        {{"file", true}, {"document", true}},
                        [](KivraMiniSSvrProxy& proxy, const CompanionOptions& o)
                        {
                            auto* request = soap_new_mkivra__BookInDesign_Request(&proxy, -1);
                            request->m_filename = o.Text("file");
                            std::vector<mkivra__InfoBookInDesign*> records;
                            // "--document 7 --document 9:1,2" gives two records, the first without
                            // pages and the second with two.
                            for (const std::string& value : o.Values("document"))
                                records.push_back(BookRecord(&proxy, value));
                            request->__sizeInfoBookInDesign = static_cast<int>(records.size());
                            request->m_InfoBookInDesign = Records(&proxy, records);
                            return SendCommand(proxy, request);
                        }});
    return requests;
}
} // namespace

const std::vector<CompanionRequest>& CompanionRequests()
{
    // Built on the first call and unchanged afterwards, so references and pointers to its entries
    // stay valid while the program runs.
    static const std::vector<CompanionRequest> requests = MakeRequests();
    return requests;
}

// The name has to match exactly, capitals included. The pointer leads into the shared table and is
// not the caller's to delete; an unknown name gives null, which the caller has to check.
const CompanionRequest* FindCompanionRequest(const std::string& name)
{
    for (const CompanionRequest& request : CompanionRequests())
        if (request.name == name)
            return &request;
    return nullptr;
}
