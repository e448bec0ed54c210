#pragma once
// Shared pieces of the SOAP tests: a client of the content server's service set up as the
// program sets up its connections, and helpers to build requests and read answers.

#include "soap/access/SoapClientTransport.h"
#include "soap/bindings/SoapBindings.h"
#include "soapKivraSSvrProxy.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/ContentServer.h"
#include "tools/content-server/WireItem.h"

#include <filesystem>
#include <string>
#include <vector>

#include <ostream>

class SoapUserContext;

// Readable test failures.
inline void PrintTo(const WireItem& item, std::ostream* out)
{
    *out << Describe(item);
}

// A SOAP context of its own, freed with everything in it; SOAP 1.2 and the namespace table.
struct TestSoapContext
{
    TestSoapContext();
    ~TestSoapContext();
    TestSoapContext(const TestSoapContext&) = delete;
    TestSoapContext& operator=(const TestSoapContext&) = delete;
    // Binds every prefix of the table as a message being read binds them.
    void BindPrefixes();

    struct soap* soap;
};

class TestClient
{
public:
    explicit TestClient(const std::string& endpoint, const SoapTransportSettings& settings = {});
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    KivraSSvrProxy& Proxy() { return proxy_; }
    void SetHeader(unsigned int sessionId, unsigned int userId);
    // One ExecCommand; the request is built on the heap from the parameters, with empty slots
    // filled. The response stays in the proxy's context.
    int Exec(int32_t commandType, const WireItem& params, norlas__CResponseData*& response,
             SoapUserContext* transfer = nullptr);
    int Exec(norlas__CRequest& request, norlas__CResponseData*& response,
             SoapUserContext* transfer = nullptr);

private:
    std::string endpoint_;
    KivraSSvrProxy proxy_;
};

// A test CA ("ca"), a second one ("other-ca"), a certificate for 127.0.0.1 and localhost signed by
// the first ("server") and one for another host ("wrong-host"): <name>.pem and <name>.key, made
// with the openssl command.
class TestCertificates
{
public:
    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

private:
    void Run(std::vector<std::string> arguments);
    std::string In(const std::string& name) const { return (folder_ / name).string(); }
    void MakeCa(const std::string& name);
    void MakeServer(const std::string& name, const std::string& ca, const std::string& names);

    TempFolder folder_{"tarvo-certs"};
};

// The files in a folder, names only, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);
// Bytes that are not all alike, so a shifted or truncated copy never compares equal.
std::string PatternBytes(size_t size, uint32_t seed = 1);
