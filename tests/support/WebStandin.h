#pragma once
// tarvo-web-standin as a child of a test: the formula renderer or the chat service on a free
// loopback port, its own request log, and the certificates a test makes with the openssl program.

#include "tests/support/ChildProgram.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class WebStandin
{
public:
    // "formula" or "chat" and the options after --port and --log; waits until it listens.
    WebStandin(const std::string& service, const std::vector<std::string>& options,
               const std::filesystem::path& folder);

    bool Listening() const { return !endpoint_.empty(); }
    const std::string& Endpoint() const { return endpoint_; }
    std::string Log() const;
    const std::filesystem::path& LogFile() const { return log_; }
    std::string Output() const { return program_->Out(); }

private:
    std::filesystem::path log_;
    std::unique_ptr<ChildProgram> program_;
    std::string endpoint_;
};

// A certificate authority and server certificates signed by it, made in a folder.
class TestCertificates
{
public:
    explicit TestCertificates(const std::filesystem::path& folder);

    // The authority's certificate (PEM), for the client to trust.
    std::filesystem::path AuthorityFile() const { return folder_ / (name_ + "-ca.pem"); }
    // A PEM with the certificate and key of a server named by the subject alternative name
    // ("IP:127.0.0.1", "DNS:example.org"), signed by this authority.
    std::filesystem::path ServerFile(const std::string& alternativeName);
    bool Made() const { return made_; }

private:
    std::filesystem::path folder_;
    std::string name_;
    bool made_ = false;
    int servers_ = 0;
};
