#pragma once
// Where a check-out's files go in the local repository: the expected local file of a working
// copy, and the move of a downloaded file from the temporary folder into the document's folder
// (read-only copies get "-SL" before the extension). Names from the server become one safe path
// component first.

#include "commonVrell/repository/KivraRepositorioLocal.h"

#include <string>

struct KivraServerDocument;

class KivraCheckoutFiles
{
public:
    KivraCheckoutFiles(const KivraRepositorioLocal& repository, bool readOnly);

    const std::wstring& GetTempFolder() const { return temp_; }

    // The working copy as the server last handed it: the server's stem + ".indd", else
    // "p<id>(<handed version, 5 digits>).indd", in the document's folder of Paginas. Empty when
    // the stem cannot name a file (then no local copy is taken).
    std::wstring ExpectedLocalPath(const KivraServerDocument& document) const;
    // The file the server attached under the reference, in the temporary folder; empty when the
    // reference cannot name a file.
    std::wstring DownloadedPath(const std::wstring& reference) const;

    // Moves the document's download into its folder and returns the new path. Empty when it
    // cannot: an open document has that file, a name is refused, or the file system failed; the
    // user has been told, and `problem` holds the same text.
    // A local copy that the download replaces is kept aside until the new file has opened.
    std::wstring MoveIntoPlace(const KivraServerDocument& document, std::wstring& problem) const;
    // After the moved file opened: the copy kept aside is no longer needed.
    static void KeepMoved(const std::wstring& path);
    // After the moved file could not be opened (a damaged or foreign file): it is removed and the
    // copy kept aside, if any, is back in its place.
    static void DropMoved(const std::wstring& path);

private:
    KivraRepositorioLocal repository_;
    bool readOnly_;
    std::wstring temp_;
};
