#pragma once
// One list of a response's data taken entry by entry while the answer is read: each entry goes to
// the consumer as soon as it is whole and is freed once the consumer returns, so an answer of
// many records is never held whole beside what the caller makes of it.

#include <functional>

class norlas__array;

class SoapStreamedList
{
public:
    // The entry's index in the list; the entry is valid only during the call.
    using Consumer = std::function<void(int index, norlas__array* entry)>;

    SoapStreamedList(int position, Consumer consumer) : position_(position), consumer_(std::move(consumer)) {}

    // The list's position in the response's data.
    int GetPosition() const { return position_; }
    void Consume(int index, norlas__array* entry) const { consumer_(index, entry); }

private:
    int position_;
    Consumer consumer_;
};
