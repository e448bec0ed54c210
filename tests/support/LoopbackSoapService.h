#pragma once
// A generated gSOAP service of the test's own making, serving one connection at a time on
// 127.0.0.1 at a port the system picks, from a thread of its own until destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdsoap2.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>

template <class Service>
class LoopbackSoapService
{
public:
    LoopbackSoapService()
    {
        service_.bind_flags = SO_REUSEADDR;
        service_.socket_flags = MSG_NOSIGNAL;
        if (!soap_valid_socket(service_.bind("127.0.0.1", 0, 10)))
            throw std::runtime_error("bind failed");
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(service_.master, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread(
            [this]
            {
                while (!quit_ && soap_valid_socket(service_.accept()))
                {
                    service_.serve();
                    service_.destroy();
                }
            });
    }
    ~LoopbackSoapService()
    {
        quit_ = true;
        ::shutdown(service_.master, SHUT_RDWR);
        thread_.join();
    }
    LoopbackSoapService(const LoopbackSoapService&) = delete;
    LoopbackSoapService& operator=(const LoopbackSoapService&) = delete;

    uint16_t Port() const { return port_; }

private:
    Service service_;
    uint16_t port_ = 0;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};
