#include "tests/support/WebStandin.h"

#include "tests/support/TempFolder.h"

#include <atomic>
#include <chrono>

namespace
{
std::atomic<int> authorities{0};
// Each stand-in logs to a file of its own: a test reads only the requests its own stand-in had.
std::atomic<int> standins{0};

bool Openssl(std::vector<std::string> arguments, const std::filesystem::path& folder)
{
    arguments.insert(arguments.begin(), "/usr/bin/openssl");
    return RunChildProgram(arguments, folder).status == 0;
}
} // namespace

WebStandin::WebStandin(const std::string& service, const std::vector<std::string>& options,
                       const std::filesystem::path& folder)
    : log_(folder / (service + "-requests-" + std::to_string(++standins) + ".log"))
{
    // Port 0 lets the system pick a free port, which is learned from the child's first line.
    std::vector<std::string> arguments{TARVO_WEB_STANDIN, service, "--port", "0", "--log", log_.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    program_ = std::make_unique<ChildProgram>(arguments, folder);
    // A child that refuses its options ends at once: the wait ends then, not at the limit.
    const std::string line = program_->FirstLine(std::chrono::seconds(20));
    const std::string prefix = "listening on ";
    // The newline shows that the line arrived whole. For "listening on HOST:4000" and its newline,
    // 23 characters, the prefix takes 13 and 23 - 1 - 13 = 9 remain: "HOST:4000".
    if (line.rfind(prefix, 0) == 0 && line.back() == '\n')
        endpoint_ = line.substr(prefix.size(), line.size() - 1 - prefix.size());
}

std::string WebStandin::Log() const
{
    return ReadWholeFile(log_);
}

TestCertificates::TestCertificates(const std::filesystem::path& folder)
    : folder_(folder), name_("authority" + std::to_string(++authorities))
{
    // With -nodes the key is stored unencrypted, so openssl asks for no passphrase.
    made_ = Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-keyout", (folder_ / (name_ + "-ca.key")).string(), "-out", AuthorityFile().string(),
                     "-days", "2", "-subj", "/CN=Tarvo test " + name_},
                    folder_);
}

std::filesystem::path TestCertificates::ServerFile(const std::string& alternativeName)
{
    const std::string stem = name_ + "-server" + std::to_string(++servers_);
    const auto key = folder_ / (stem + ".key");
    const auto request = folder_ / (stem + ".csr");
    const auto certificate = folder_ / (stem + ".crt");
    const auto extensions = folder_ / (stem + ".ext");
    // The name goes in through a file at signing, as openssl x509 does not copy extensions from a
    // request by default.
    WriteWholeFile(extensions, "subjectAltName=" + alternativeName + "\n");
    const bool made =
        Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 key.string(), "-out", request.string(), "-subj", "/CN=Tarvo test server"},
                folder_) &&
        Openssl({"x509", "-req", "-in", request.string(), "-CA", AuthorityFile().string(), "-CAkey",
                 (folder_ / (name_ + "-ca.key")).string(), "-CAcreateserial", "-out", certificate.string(),
                 "-days", "2", "-extfile", extensions.string()},
                folder_);
    const auto pem = folder_ / (stem + ".pem");
    if (made)
        WriteWholeFile(pem, ReadWholeFile(certificate) + ReadWholeFile(key));
    // The path is returned even when openssl failed; no PEM is written then.
    return pem;
}
