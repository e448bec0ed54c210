#include "tests/support/WebStandin.h"

#include "tests/support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <thread>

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
    std::vector<std::string> arguments{TARVO_WEB_STANDIN, service, "--port", "0", "--log", log_.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    program_ = std::make_unique<ChildProgram>(arguments, folder);
    const std::string prefix = "listening on ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A child that refuses its options ends at once: stop waiting then, not at the deadline.
    for (bool running = program_->Running(); std::chrono::steady_clock::now() < deadline;
         running = program_->Running())
    {
        const std::string out = program_->Out();
        const size_t end = out.find('\n');
        if (out.rfind(prefix, 0) == 0 && end != std::string::npos)
        {
            endpoint_ = out.substr(prefix.size(), end - prefix.size());
            break;
        }
        if (!running)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string WebStandin::Log() const
{
    return ReadWholeFile(log_);
}

TestCertificates::TestCertificates(const std::filesystem::path& folder)
    : folder_(folder), name_("authority" + std::to_string(++authorities))
{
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
    return pem;
}
