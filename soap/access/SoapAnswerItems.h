#pragma once
// What the plug-in will build of an answer's data, judged before anything is built of it: the
// items as the graph the runtime made of them (AnswerItemGraph). Data holding an item that holds
// itself, or nesting deeper than the context's bound, is refused; so is data whose references
// would have the plug-in build copies of a value, one for every path to it, past what the client
// gives an answer, counted with what it holds already (AnswerHeldGrowth). Judged once the reply is
// read, while the context still holds the table of the values the message named.

struct soap;
class norlas__CResponseData;

// SOAP_OK, or the context's error with the words that say why (RefuseReadAnswer).
int JudgeAnswerItems(struct soap* context, const norlas__CResponseData& data);
