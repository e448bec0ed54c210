#pragma once
// Reads a response's data as the generated readers do, with one list of it streamed: its entries
// go to a SoapStreamedList as they arrive and leave only empty slots behind. An entry is streamed
// only when nothing in it can be named from elsewhere in the message (no id, no reference, no
// attached file); such an entry is kept in its slot, as the generated reader would keep it, for
// the caller to read once the exchange is over.

struct soap;
class norlas__CResponseData;
class SoapStreamedList;

// The element `tag` as a norlas:CResponseData in the context; null with soap->error set when it
// does not read. Without a list it is the generated reader.
norlas__CResponseData* ReadResponseData(struct soap* soap, const char* tag, const SoapStreamedList* list);

// The reply of ExecCommand, from its envelope to the closed socket: what the proxy's own receive
// does, with the response's data read as above. SOAP_OK or the error.
int ReceiveExecCommandReply(struct soap* soap, const SoapStreamedList* list, norlas__CResponseData*& data);
