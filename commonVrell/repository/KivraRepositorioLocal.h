#pragma once
// The local repository: the per-user folder tree that holds every file fetched from or prepared
// for the server. A small value over the tree's root; each getter answers a folder's path and
// makes the folder on the way. Build one where a path is needed and drop it afterwards.

#include <cstdint>
#include <memory>
#include <string>

class NorlaFile;

class KivraRepositorioLocal
{
public:
    explicit KivraRepositorioLocal(std::wstring root);
    virtual ~KivraRepositorioLocal() = default;
    KivraRepositorioLocal(const KivraRepositorioLocal&) = default;
    KivraRepositorioLocal& operator=(const KivraRepositorioLocal&) = default;

    // The repository of the logged-in user: the local data folder followed by the login name.
    // Throws NorlaException when the login name cannot name one folder.
    static KivraRepositorioLocal ForCurrentUser();
    static KivraRepositorioLocal ForUser(const std::wstring& loginName);

    const std::wstring& GetRoot() const { return root_; }

    std::wstring GetPaginasPath(int32_t id) const;
    std::wstring GetSoloLecturaPath() const;
    std::wstring GetSoloLecturaDocPath(int32_t id) const;
    std::wstring GetCopiasPaginasPath(int32_t id) const;
    std::wstring GetCopiasDocStylesPath(int32_t id) const;
    std::wstring GetCopiasLibrariesPath(int32_t id) const;
    std::wstring GetDocumentosPath(int32_t id) const;
    std::wstring GetBinariesPath(bool thumbnails) const;
    std::wstring GetTempPath() const;
    std::wstring GetPDFPath() const;
    std::wstring GetVersionControlPath(int32_t id) const;
    std::wstring GetDocStylesPath(int32_t id) const;
    std::wstring GetLibrariesPath(int32_t id) const;
    std::wstring GetPreviewPath() const;

    // Empties the read-only and temporary folders (start-up); the folders themselves stay.
    void ClearStartupFolders() const;

    // A file object on the path (not opened) when something exists there; null otherwise.
    static std::unique_ptr<NorlaFile> GetFileIfExists(const std::wstring& path);

private:
    std::wstring Folder(std::initializer_list<const wchar_t*> components, const int32_t* id = nullptr) const;

    std::wstring root_;
};
