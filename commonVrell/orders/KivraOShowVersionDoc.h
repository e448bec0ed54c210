#pragma once
// Opens stored versions of server documents as detached copies, to be looked at: a version from
// the server, or one of the local backup copies that page check-ins keep. The copies live in the
// repository's VersionControl folder of their document and carry no server binding, locks or tags.

#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <string>
#include <vector>

class KivraDocument;
class KivraRepositorioLocal;

class KivraOShowVersionDoc : public KivraOrden
{
public:
    explicit KivraOShowVersionDoc(bool signalWhenDone);

    // The file name names a local backup copy; it comes from outside and must make one safe name.
    void AddVersion(int32_t documentId, int32_t version, bool local, const std::wstring& fileName);

    void Ejecutar() override;

private:
    struct Version
    {
        int32_t documentId = 0;
        int32_t version = 0;
        bool local = false;
        std::wstring fileName;
    };

    void ShowLocalVersion(const KivraRepositorioLocal& repository, const Version& version);
    void ShowServerVersion(const KivraRepositorioLocal& repository, const Version& version);
    // Opens the copy and takes the server binding off it; asks about a copy that does not open.
    void OpenDetached(const std::wstring& path);

    std::vector<Version> versions_;
};

// Takes every server binding off an open document: page and item records, EIs, locks and tags.
void DetachVersionCopy(KivraDocument& document);
