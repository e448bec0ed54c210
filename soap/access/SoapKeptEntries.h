#pragma once
// The entries of a streamed list that the reader kept whole (SoapResponseReader.h), handed to the
// list's consumer once the answer is read and judged, in their order, when the list asks for them
// (KeptEntries::ToTheConsumer): still within the exchange, so that what the consumer builds of them
// is held to the exchange's bounds (AnswerBuildBudget), as what it builds of the entries streamed
// while the answer was read is. Past the held bound or the deadline no more entries go to it, and
// the call fails in the words of an answer refused for it (with the call's advice for a large
// answer): the caller lets go of what the consumer built, as after any failed exchange.

struct soap;
class norlas__CResponseData;
class SoapStreamedList;

// SOAP_OK, or the context's error with the words that say why.
int HandOverKeptEntries(struct soap* context, const norlas__CResponseData& data,
                        const SoapStreamedList& list);
