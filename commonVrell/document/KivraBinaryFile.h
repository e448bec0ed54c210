#pragma once
// A server binary's interchange file fetched into the folder of the document that shows it. The
// download replaces nothing: a file of that name with other bytes (the document itself, a file a
// document links, the user's own) stays, and the binary gets a free name beside it; its own
// earlier download (the same bytes) is taken again. A download that fails leaves the folder as
// it was.

#include <cstdint>
#include <string>
#include <utility>

class KivraDocument;

struct KivraBinaryFile
{
    KivraBinaryFile() = default;
    // A file that was there before (a source of files other than the download).
    KivraBinaryFile(std::wstring file, bool made = false) : path(std::move(file)), created(made) {}

    std::wstring path;    // empty when the file could not be had
    bool created = false; // the download made the file; false when the same bytes were there
};

// Empty for a document never saved (nothing is asked), a failed call or a file that did not arrive.
KivraBinaryFile DownloadBinaryFile(const KivraDocument& document, int32_t binaryId);
