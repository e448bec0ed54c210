#pragma once
// Pruning of the versioned copies in the local repository: the numbered backup copies of page
// documents and the files of styles documents and libraries, which carry their version in their
// name. The login session sets the limits: the number of versions to keep and the age in days
// (0 = no limit). Pruning reports nothing and never throws for the file system.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

class NorlaControlVersionUtil
{
public:
    // Reads the version out of a file stem.
    class Callback
    {
    public:
        explicit Callback(int32_t docId) : docId_(docId) {}
        virtual ~Callback() = default;
        // False when the stem carries no version.
        virtual bool Parse(const std::wstring& stem, int32_t& version, int32_t& docId) const = 0;
        virtual bool Matches(int32_t docId) const;

    protected:
        // The stem split at "-" without empty tokens; the token `fromEnd` places before the end
        // (1 the last) with every "V" taken out, read as a whole number.
        bool ParseToken(const std::wstring& stem, std::size_t fromEnd, int32_t& version,
                        int32_t& docId) const;

        int32_t docId_;
    };

    // Estilos-V12: the version is the last token.
    class OneParamCallback : public Callback
    {
    public:
        using Callback::Callback;
        bool Parse(const std::wstring& stem, int32_t& version, int32_t& docId) const override;
    };

    // Portada-V7-2: the version is the second-to-last token; the last is the backup counter.
    class ThreeParamCallback : public Callback
    {
    public:
        using Callback::Callback;
        bool Parse(const std::wstring& stem, int32_t& version, int32_t& docId) const override;
    };

    // p3(00012)-2: a backup copy of a document whose name carries no version; its backup
    // counter stands for the version, so backups of such documents are pruned by the same limits.
    class BackupCounterCallback : public Callback
    {
    public:
        using Callback::Callback;
        bool Parse(const std::wstring& stem, int32_t& version, int32_t& docId) const override;
    };

    struct Limits
    {
        int32_t maxVersions = 0;
        int32_t maxAgeDays = 0;
        // The login session's limits.
        static Limits FromLogin();
    };

    // Copias/Paginas/<id>: backups of the document's versions, then backups of a document
    // without versions in its name.
    static void PurgePageCopies(int32_t docId);
    // DocStyles/<id>, then Copias/DocStyles/<id>.
    static void PurgeDocStylesVersions(int32_t stylesDocId);
    // Libraries/<id>, then Copias/Libraries/<id>.
    static void PurgeLibraryVersions(int32_t libraryId);

    // With the login session's limits.
    static void PurgeVersions(const std::wstring& folder, const Callback& callback,
                              const std::wstring& extension);
    static void PurgeVersions(const std::wstring& folder, const Callback& callback,
                              const std::wstring& extension, const Limits& limits);

    // Entries directly inside the folder whose extension (dot included, case counts) equals
    // `extension`, or every entry when it is empty; sorted by path.
    static void ListFiles(const std::wstring& folder, std::vector<std::filesystem::path>& files,
                          const std::wstring& extension);
    // Whole days from the file's modification time to `reference`; 0 when it does not exist.
    static int FileAgeDays(const std::wstring& file, const time_t& reference);
};
