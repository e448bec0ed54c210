#pragma once
// What a SOAP context manages before an exchange (the answers of earlier exchanges, which their
// callers may still read, and the header) is held apart while the exchange runs, so that the
// context then manages only what the exchange takes: a failed exchange frees all of that at once,
// with the runtime's own soap_destroy and soap_end, and nothing of the earlier answers.
//
// The runtime's soap_delegate_deletion moves every allocation and class instance one context
// manages onto another's lists, whole and in place (freeing back to a mark instead would walk the
// runtime's allocation list by its layout). Nothing held apart moves in memory, so pointers into it
// (the header the exchange reuses, a caller's earlier answer) stay good, and the exchange frees
// nothing of it: the runtime frees only what it took itself.

struct soap;

class SoapExchangeMemory
{
public:
    SoapExchangeMemory();
    // Frees whatever is still held.
    ~SoapExchangeMemory();
    SoapExchangeMemory(const SoapExchangeMemory&) = delete;
    SoapExchangeMemory& operator=(const SoapExchangeMemory&) = delete;

    // Before the exchange: the context's managed memory moves here.
    void HoldApart(struct soap* context);
    // After it: what is held goes back to the context, beside what the exchange left.
    void GiveBack(struct soap* context);

private:
    struct soap* held_;
};
