#pragma once
// One list of a response's data taken entry by entry while the answer is read: each entry goes to
// the consumer as soon as it is whole and is freed once the consumer returns, so an answer of
// many records is never held whole beside what the caller makes of it.
//
// An entry the reader keeps whole (one that something else in the message may name, see
// SoapResponseReader.h) stays in its slot. When the list asks for them, such entries go to the
// consumer too, in their order, once the answer is read and judged and still within the exchange:
// what the consumer builds of them is held to the exchange's bounds (SoapKeptEntries.h).

#include <functional>

class norlas__array;

// Where the entries that the reader keeps whole go.
enum class KeptEntries
{
    StayInTheirSlots, // only: the caller reads them from the response
    ToTheConsumer,    // also to the consumer, within the exchange
};

class SoapStreamedList
{
public:
    // The entry's index in the list; the entry is valid only during the call.
    using Consumer = std::function<void(int index, norlas__array* entry)>;

    SoapStreamedList(int position, Consumer consumer, KeptEntries kept = KeptEntries::StayInTheirSlots)
        : position_(position), consumer_(std::move(consumer)), kept_(kept)
    {
    }

    // The list's position in the response's data.
    int GetPosition() const { return position_; }
    KeptEntries GetKeptEntries() const { return kept_; }
    void Consume(int index, norlas__array* entry) const { consumer_(index, entry); }

private:
    int position_;
    Consumer consumer_;
    KeptEntries kept_;
};
