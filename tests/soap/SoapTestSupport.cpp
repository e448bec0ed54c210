/*
 * Gives the SOAP tests a bare gSOAP context, a client over the generated proxy, certificates made
 * by running openssl, and two small helpers for folders and bytes. The client is configured once
 * in its constructor, and its calls go through one function that lends the proxy a transfer
 * object. The certificates are built in order in one temporary folder, as each server certificate
 * needs its CA's files.
 */
#include "tests/soap/SoapTestSupport.h"

#include "soap/access/SoapUserContext.h"
#include "tests/support/ChildProgram.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

TestSoapContext::TestSoapContext() : soap(soap_new())
{
    soap_set_namespaces(soap, namespaces);
    soap_set_version(soap, 2);
}

TestSoapContext::~TestSoapContext()
{
    // soap_destroy runs the destructors of the managed class instances, so it comes before
    // soap_end frees the plain data and soap_free the context itself.
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
}

void TestSoapContext::BindPrefixes()
{
    // The table ends at the entry whose id is null.
    for (const Namespace* entry = namespaces; entry->id != nullptr; ++entry)
        soap_push_namespace(soap, entry->id, entry->ns);
}

TestClient::TestClient(const std::string& endpoint, const SoapTransportSettings& settings)
    : endpoint_(endpoint), proxy_(SOAP_IO_CHUNK, SOAP_IO_CHUNK)
{
    SoapClientTransport::Configure(&proxy_, settings);
    // Matches only at position 0 and only in lower case.
    if (endpoint_.rfind("https:", 0) == 0)
        SoapClientTransport::SetUpTls(&proxy_, settings);
    // The proxy keeps a bare pointer, so it must point at the member and not at the caller's
    // string.
    proxy_.soap_endpoint = endpoint_.c_str();
}

void TestClient::SetHeader(unsigned int sessionId, unsigned int userId)
{
    proxy_.soap_header(sessionId, true, userId);
}

int TestClient::Exec(int32_t commandType, const WireItem& params, norlas__CResponseData*& response,
                     SoapUserContext* transfer)
{
    norlas__CRequest request;
    request.mCommandType = commandType;
    request.mParams = MakeSoapArray(nullptr, params);
    if (request.mParams != nullptr)
        request.mParams->FillEmptySlots();
    request.SetClientVersion("6.1.16");
    return Exec(request, response, transfer);
}

int TestClient::Exec(norlas__CRequest& request, norlas__CResponseData*& response, SoapUserContext* transfer)
{
    // Lent for this call only, so a later call without a transfer finds null.
    proxy_.user = transfer;
    const int result = proxy_.ExecCommand(&request, response);
    proxy_.user = nullptr;
    return result;
}

TestCertificates::TestCertificates()
{
    MakeCa("ca");
    MakeCa("other-ca");
    MakeServer("server", "ca", "IP:127.0.0.1,DNS:localhost");
    // Signed by the same CA as "server", so only the host name is wrong.
    MakeServer("wrong-host", "ca", "DNS:elsewhere.example");
}

void TestCertificates::Run(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "openssl");
    const ProgramResult run = RunChildProgram(arguments, folder_.Path());
    // ASSERT_EQ needs a function returning void, and leaves only this one when it fails.
    ASSERT_EQ(run.status, 0) << run.err;
}

void TestCertificates::MakeCa(const std::string& name)
{
    Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
         "-subj", "/CN=Tarvo test " + name, "-keyout", In(name + ".key"), "-out", In(name + ".pem"),
         "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

void TestCertificates::MakeServer(const std::string& name, const std::string& ca, const std::string& names)
{
    // -nodes leaves the key unencrypted, so openssl asks for no passphrase.
    Run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=" + name,
         "-keyout", In(name + ".key"), "-out", In(name + ".csr")});
    WriteWholeFile(folder_ / (name + ".ext"), "subjectAltName=" + names + "\n");
    Run({"x509", "-req", "-in", In(name + ".csr"), "-CA", In(ca + ".pem"), "-CAkey", In(ca + ".key"),
         "-CAcreateserial", "-days", "2", "-extfile", In(name + ".ext"), "-out", In(name + ".pem")});
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PatternBytes(size_t size, uint32_t seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes on each run.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}
