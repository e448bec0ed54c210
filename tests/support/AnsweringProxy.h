#pragma once
// A proxy on loopback in a server's place: answers every request with an answer made for it, for
// as long as the client takes it; or, while it forwards, passes each connection on to a server,
// both ways, until one side closes (the server's bytes at a pace when one is set). Whatever comes
// first is answered, a TLS handshake as well: a client's first call that tries TLS falls back to
// plain HTTP when the answer is none. A forwarding proxy may rewrite the server's envelopes, as a
// server that writes them otherwise would send them, or answer in place of the answers it picks
// with what it makes of them.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A forwarding proxy passes the server's bytes on in pieces of at most `bytes`, each after a pause.
struct ProxyPace
{
    std::size_t bytes = 0; // 0: as they come
    std::chrono::milliseconds pause{0};
};

class AnsweringProxy
{
public:
    // Fills the next piece of an answer's body; false once the body has ended.
    using Pieces = std::function<bool(std::string&)>;
    struct Answer
    {
        std::string head;
        Pieces body;
    };
    using Pace = ProxyPace;
    // Changes a SOAP envelope the server answered (its HTTP chunks joined, inflated); true when it
    // changed it. Called on the connections' threads.
    using Rewrite = std::function<bool(std::string& envelope)>;
    // Of a server's answer held whole, its head to the blank line and its body as sent: the answer
    // the client gets in its place, or none to pass it on. Called on the connections' threads.
    using Retell = std::function<std::optional<Answer>(const std::string& head, const std::string& body)>;

    // forwardTo: the port of the server to pass connections on to until AnswerFromNowOn; 0 for none.
    explicit AnsweringProxy(std::function<Answer()> answer, uint16_t forwardTo = 0, Pace pace = {});
    ~AnsweringProxy();
    AnsweringProxy(const AnsweringProxy&) = delete;
    AnsweringProxy& operator=(const AnsweringProxy&) = delete;

    uint16_t Port() const { return port_; }
    int Answered() const { return answered_; }
    // Connections passed on so far are closed: a client's next request comes on a new one.
    void AnswerFromNowOn();
    // Answers the next connection, then passes them on again.
    void AnswerTheNextOne() { answering_ = 1; }
    void ForwardFromNowOn(uint16_t port);
    // Connections passed on from now on hold the server's answer whole and send it with the
    // envelope as `rewrite` leaves it: with a length, uncompressed, once changed; as it came
    // otherwise. An empty one passes answers on as they come.
    void RewriteFromNowOn(Rewrite rewrite);
    // How many answers passed on were changed.
    int Rewritten() const { return rewritten_; }
    // Connections passed on from now on hold the server's answer whole, and answer the client
    // with what `retell` makes of it, or pass it on (rewritten as RewriteFromNowOn says). An
    // empty one passes answers on as they come.
    void RetellFromNowOn(Retell retell);
    // How many answers passed on were answered in their place.
    int Retold() const { return retold_; }

private:
    void Accept();
    void Reply(int client);
    void Forward(int client, uint16_t port, Pace pace, const Rewrite& rewrite, const Retell& retell);
    // Once the server has closed: the client is answered with the held answer, retold or
    // rewritten.
    void PassOn(int client, std::string held, const Rewrite& rewrite, const Retell& retell);
    static void Send(int client, const Answer& answer);

    // How many connections are answered before they are passed on again; all of them.
    static constexpr int kEvery = -1;

    std::function<Answer()> answer_;
    std::atomic<uint16_t> forwardTo_;
    std::atomic<int> answering_;
    Pace pace_;
    Rewrite rewrite_;
    std::atomic<int> rewritten_{0};
    Retell retell_;
    std::atomic<int> retold_{0};
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> answers_;
    std::atomic<int> answered_{0};
    std::vector<int> forwarded_; // the clients' ends of the connections passed on now
};

// The chunks of an HTTP body joined; nullopt when it is not well chunked.
std::optional<std::string> Unchunked(const std::string& body);
// A deflate stream inflated: zlib's or gzip's framing (window bits 47), or none (-15); nullopt when it
// is not such a stream.
std::optional<std::string> Inflated(const std::string& compressed, int windowBits);
