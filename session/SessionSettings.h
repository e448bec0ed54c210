#pragma once
// What the session substitute is configured with: read from a session file, or the default
// session (server mode, one user).
//
// Session file (INI text, UTF-8; lines starting with ';' or '#' are comments):
//
//   [Session]
//   UserId=7
//   SessionId=4711
//   LoginName=ana
//   ; server, local or engine
//   Mode=server
//   AutosaveMinutes=0
//
//   [Login]
//   ; handed to the server with the document operations
//   ContextValue=0
//   AuthorName=Ana Ruiz
//   ; version pruning, 0 = no limit
//   MaxVersions=0
//   MaxVersionAgeDays=0
//   ; query results per page
//   PageSize=50
//   PdfExport=false
//   PdfOptimize=0
//   CheckInWorkflow=false
//   MakePagePdfs=true
//   ; 0xRRGGBB
//   GlobalTextColour=0x000000
//   AdvertFrameSetting=0
//   DamInsertDefault=true
//   VerifyBinaries=false
//   ; a saved document's local users join the session's (local mode); images go to the asset
//   ; server before a menu check-in
//   SessionOption=false
//   NormalFontStyle=Regular
//   BoldFontStyle=Bold
//   ; paragraph styles whose names begin so are numbered (N) and bulleted (B) list styles
//   ListStylePrefixN=List
//   ListStylePrefixB=Bullet
//
//   [Display]
//   ; 1: untagged text of layout documents is painted in GlobalTextColour
//   UntaggedHighlight=0
//
//   [Services]
//   MathImageAddress=http://localhost:8080/formula
//   MathEditorConfig=
//
//   [Content]
//   ; the entities' content records: EI-<id>.xml with its schema EI-<id>.xsd; a relative
//   ; folder is taken from the session file's folder
//   Folder=content
//
//   [Privileges]
//   ; every privilege in every context
//   All=false
//   ; <code>=<contexts>: "*" for any context, or id1:id2 pairs (stage privileges id1:id2:id3)
//   ; separated by blanks or commas; 0:0 is the global privilege
//   10=0:0
//   57=12:3, 12:4
//   104=7:1:2

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvo::session
{
enum class SessionMode
{
    Server,
    Local,
    Engine,
};

// The contexts in which one privilege is granted.
struct PrivilegeGrant
{
    bool anyContext = false;
    std::set<std::vector<int32_t>> contexts; // two ids, or three for stage privileges
};

struct SessionSettings
{
    int32_t userId = 1;
    int32_t sessionId = 1;
    std::wstring loginName = L"tarvo";
    SessionMode mode = SessionMode::Server;
    int32_t autosaveMinutes = 0;

    int32_t contextValue = 0;
    std::wstring authorName;
    int32_t maxVersions = 0;
    int32_t maxVersionAgeDays = 0;
    int32_t pageSize = 50;
    bool pdfExport = false;
    int32_t pdfOptimize = 0;
    bool checkInWorkflow = false;
    bool makePagePdfs = true;
    int32_t globalTextColour = 0;
    int32_t advertFrameSetting = 0;
    bool damInsertDefault = true;
    bool verifyBinaries = false;
    bool sessionOption = false;
    std::wstring normalFontStyle = L"Regular";
    std::wstring boldFontStyle = L"Bold";
    std::wstring listStylePrefixN;
    std::wstring listStylePrefixB;

    std::wstring mathImageAddress;
    std::wstring mathEditorConfig;

    int32_t untaggedHighlight = 0;

    std::filesystem::path contentFolder;

    // Objects whose tags the session refuses to register (a commit of a document's tags then
    // fails), as the session plug-in refuses what it cannot register.
    std::set<int32_t> refusedTagObjects;

    bool allPrivileges = false;
    std::map<int32_t, PrivilegeGrant> privileges;
    // Listed as "code=none": not granted in any context, not even with All=true (a right such as
    // 1123, held by users who may not add items to a page).
    std::set<int32_t> withheldPrivileges;

    // Throws std::runtime_error naming the file and the key at fault.
    static SessionSettings Load(const std::filesystem::path& file);
    // Server mode, one user with every privilege.
    static SessionSettings Default()
    {
        SessionSettings settings;
        settings.allPrivileges = true;
        return settings;
    }
};

const char* ModeName(SessionMode mode);
} // namespace tarvo::session
