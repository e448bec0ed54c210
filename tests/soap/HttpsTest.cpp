// HTTPS verifies the server: a certificate from a trusted CA passes, any other is refused and is
// told apart from a server that speaks no TLS (the case that may fall back to plain HTTP).
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <fmt/format.h>

namespace
{
using Probe = SoapClientTransport::ProbeResult;

// Each test pairs a server certificate with the CA that the client trusts and checks the verdict
// of SoapClientTransport::Probe. StartServer and Trusting turn short names into the files of one
// shared TestCertificates set, while servers and clients are made anew in each test. Where it
// matters, a real Exec and the requests recorded by the server confirm the verdict. The last test
// leaves the certificates on the server side out, to separate a missing TLS partner from a refused
// one.
class HttpsTest : public testing::Test
{
protected:
    // GoogleTest runs this once per suite, so HttpsTest and the derived HttpsRefusalTest each get
    // their own set. The pointer is static because no fixture object exists yet at this point.
    static void SetUpTestSuite() { certificates = new TestCertificates(); }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }

    // The name is a file stem: "server" selects server.pem and server.key. The server is already
    // started on return, so its endpoint can be used at once.
    static std::unique_ptr<ContentServer> StartServer(const std::string& name)
    {
        ContentServerOptions options;
        options.certificate = *certificates / (name + ".pem");
        options.key = *certificates / (name + ".key");
        auto server = std::make_unique<ContentServer>(options);
        server->Start();
        return server;
    }

    static SoapTransportSettings Trusting(const std::string& ca)
    {
        SoapTransportSettings settings;
        // An empty name leaves caFile unset, which makes the client rely on the system's store.
        if (!ca.empty())
            settings.caFile = (*certificates / (ca + ".pem")).string();
        return settings;
    }

    static TestCertificates* certificates;
};

TestCertificates* HttpsTest::certificates = nullptr;
} // namespace

TEST_F(HttpsTest, TrustedCertificateWorks)
{
    auto server = StartServer("server");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    ASSERT_EQ(server->Endpoint().rfind("https://127.0.0.1:", 0), 0u);
    TestClient client(server->Endpoint(), Trusting("ca"));
    // The probe is itself a request: it is recorded first as testConnection, and the Exec below
    // becomes requests[1].
    EXPECT_EQ(SoapClientTransport::Probe(client.Proxy()), Probe::Reachable);
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client.Exec(1, WireItem::Array({WireItem::String(L"über TLS")}), response), SOAP_OK);
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].operation, "testConnection");
    EXPECT_EQ(requests[1].params, WireItem::Array({WireItem::String(L"über TLS")}));
}

struct Refusal
{
    const char* serverCertificate;
    const char* trustedCa; // empty: the system's store
};

std::string RefusalName(const testing::TestParamInfo<Refusal>& info)
{
    // Test names may hold only letters, digits and underscores, so "wrong-host" cannot be used as
    // it is. The std::string makes this a comparison of text rather than of two pointers.
    return std::string(info.param.serverCertificate == std::string("wrong-host") ? "WrongHost"
                       : *info.param.trustedCa == '\0'                           ? "SystemStore"
                                                                                 : "OtherCa");
}

class HttpsRefusalTest : public HttpsTest, public testing::WithParamInterface<Refusal>
{
};

TEST_P(HttpsRefusalTest, UntrustedCertificateIsRefused)
{
    auto server = StartServer(GetParam().serverCertificate);
    TestClient client(server->Endpoint(), Trusting(GetParam().trustedCa));
    EXPECT_EQ(SoapClientTransport::Probe(client.Proxy()), Probe::CertificateRejected);
    norlas__CResponseData* response = nullptr;
    // Exec is tried despite the verdict, to show that the call itself fails in TLS and does not
    // depend on a probe before it.
    EXPECT_EQ(client.Exec(1, WireItem::Array({}), response), SOAP_SSL_ERROR);
    EXPECT_TRUE(server->Requests().empty()) << "nothing reached the service";
}

// The last row trusts the same CA that passes in TrustedCertificateWorks, so there the refusal
// stems from the server's certificate and not from the trust settings.
INSTANTIATE_TEST_SUITE_P(Certificates, HttpsRefusalTest,
                         testing::Values(Refusal{"server", "other-ca"}, Refusal{"server", ""},
                                         Refusal{"wrong-host", "ca"}),
                         RefusalName);

// The system's authorities are found by subject in their hashed folder (named by SSL_CERT_DIR
// here, as OpenSSL's default paths allow), not only in a bundle read whole.
TEST_F(HttpsTest, AnAuthorityOfTheSystemsHashedFolderIsTrusted)
{
    const std::filesystem::path authority = *certificates / "ca.pem";
    std::FILE* pem = std::fopen(authority.c_str(), "r");
    ASSERT_NE(pem, nullptr);
    X509* certificate = PEM_read_X509(pem, nullptr, nullptr, nullptr);
    // Closed before the assertion, which would leave the function and keep the file open if
    // parsing failed.
    std::fclose(pem);
    ASSERT_NE(certificate, nullptr);
    const unsigned long hash = X509_subject_name_hash(certificate);
    X509_free(certificate);

    TempFolder trusted, empty;
    // OpenSSL looks for a file named by the subject hash in eight hex digits plus a counter:
    // 0x1a2b3c becomes "001a2b3c.0".
    std::filesystem::copy_file(authority, trusted.Path() / fmt::format("{:08x}.0", hash));
    auto server = StartServer("server");
    {
        // The block ends this setting and its client before the next probe, which starts with a
        // new client.
        ScopedEnv folder("SSL_CERT_DIR", trusted.Path().string());
        TestClient client(server->Endpoint(), Trusting(""));
        EXPECT_EQ(SoapClientTransport::Probe(client.Proxy()), Probe::Reachable);
    }
    // Server and settings are unchanged and only the folder is now empty, so the earlier success
    // must have come from the file in it.
    ScopedEnv folder("SSL_CERT_DIR", empty.Path().string());
    TestClient client(server->Endpoint(), Trusting(""));
    EXPECT_EQ(SoapClientTransport::Probe(client.Proxy()), Probe::CertificateRejected);
}

TEST_F(HttpsTest, ServerWithoutTlsOrDownIsUnreachableNotRefused)
{
    ContentServer plain{{}};
    plain.Start();
    // The https scheme is put on the port of a plain HTTP server, so the handshake finds no TLS
    // partner and no certificate to reject.
    const std::string https = "https://127.0.0.1:" + std::to_string(plain.Port());
    TestClient client(https, Trusting("ca"));
    EXPECT_EQ(SoapClientTransport::Probe(client.Proxy()), Probe::Unreachable);

    // Shows that the server is up, so the verdict above is due to the missing TLS alone.
    TestClient http(plain.Endpoint());
    EXPECT_EQ(SoapClientTransport::Probe(http.Proxy()), Probe::Reachable);

    plain.Stop();
    TestClient down(https, Trusting("ca"));
    EXPECT_EQ(SoapClientTransport::Probe(down.Proxy()), Probe::Unreachable);
}
