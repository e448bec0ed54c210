#pragma once
// The host's document utilities that a plug-in runs on a document. Checking a document's file
// reads the file only and tells the user what it found; the document and its file stay as they
// were.

#include "host/kernel/HostTypes.h"

#include <string>

namespace host
{
class Document;

class TARVO_HOST_API DocumentUtilities
{
public:
    // Checks the file the document was read from or last saved to and shows the result in an
    // alert: a sound file with what it holds, or each problem found. A document never saved has
    // no file, and the alert says so. Returns the alert's text.
    static std::wstring CheckFile(Document& document);
};
} // namespace host
