#pragma once
// The values an answer writes at the Body's level after its reply, for references to name them
// (multi-references, as .NET and Axis write them), read as the runtime reads them in a SOAP 1.1
// message, and more:
// - a value whose element names its type and has no xsi:type (as .NET writes each struct and
//   array) is read as that type where the reference that names it says only "a value of any
//   type": the runtime would make an empty value of no type of it, and the data would be read
//   as empty;
// - in a SOAP 1.2 message the runtime passes over every element after the reply: those a reference
//   names are read as in SOAP 1.1 (else the reference would name nothing), the others passed over;
// - a value a reference names whose type this client does not know would be read as an empty
//   value of no type, what it holds set aside: it is said, for the answer to be refused.

#include <string>

struct soap;

// Reads the value just peeked when it is one the caller reads itself (true, with the context's
// error when it did not read); false leaves it to the runtime.
using OwnValueReader = bool (*)(struct soap* context);

// Up to the Body's end tag; SOAP_OK, or the error. `setAside`: a value set aside so, in words
// (empty: none). `readOwn` (may be null) is offered each value a reference names first.
int ReadIndependentValues(struct soap* context, std::string& setAside, OwnValueReader readOwn = nullptr);
