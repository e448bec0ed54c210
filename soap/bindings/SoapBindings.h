#pragma once
// The generated SOAP types and the helpers that complete them. Include this rather than the
// generated headers.

#include "soapH.h"

#include <functional>

// Changes the item count of an array: the first items stay, items beyond the new count are
// freed, new slots are empty.
void ResizeItems(norlas__array* array, int count);

// Frees an item: back to its SOAP context, or deleted when it has none.
void FreeItem(xsd__anyType* item);
// Frees an item with everything it holds. An array of a SOAP context leaves its items to the
// context until the context ends; this gives a part of an answer back while the answer is still
// being read. The newest items go first, which is where the context looks for them.
void FreeItemTree(xsd__anyType* item);

// What Execute of a request of the plug-in's own service does, by the request's type number
// (SOAP_TYPE_mkivra__..._Request). The workflow layer registers these; a request without one
// answers with no response.
using MiniCommandExecutor = std::function<mkivra__Command_Response*(mkivra__Command_Request&)>;
void SetMiniCommandExecutor(long requestType, MiniCommandExecutor executor);

// Sets the reply's m-Error to a new mkivra:Info with the code and text, made in the reply's SOAP
// context, or on the heap (replacing and freeing the one before) when the reply has none. A long
// text is capped as it would be shown (LimitDisplayText).
void SetReplyError(mkivra__Command_Response& response, int32_t code, const std::wstring& text);
