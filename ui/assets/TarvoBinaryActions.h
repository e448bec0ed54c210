#pragma once
// What the user can do with the server's binary assets from their lists: ask who holds one,
// check it out and edit it, import or check one in, undo a check-out, assign an editable file
// and delete; and the server's binary file types.
// Everything runs on the main thread with error reporting on; alerts are information alerts
// titled "Tarvo".

#include <cstdint>
#include <string>
#include <vector>

class TarvoItem;

// One binary file type of the server.
class TarvoBinaryFileType
{
public:
    TarvoBinaryFileType(int32_t id, std::wstring name) : id(id), name(std::move(name)) {}
    virtual ~TarvoBinaryFileType() = default;
    TarvoBinaryFileType(const TarvoBinaryFileType&) = default;
    TarvoBinaryFileType& operator=(const TarvoBinaryFileType&) = default;

    int32_t id = 0;
    std::wstring name;
};
class TarvoItemBinary;

// The id of the user holding the binary: 0 for nobody or a null item, -1 when the request failed.
int32_t DAMGetBinaryInfo(const TarvoItemBinary* binary);

bool DAMCanImport();
bool DAMCanCheckIn();
bool DAMCanDelete();
bool DAMCanUndoCheckOut();

// Checks the binary out into the repository's binaries folder; fileName gets the local name.
bool DAMCheckOutBinaries(const TarvoItemBinary& binary, bool checkOutFlag, std::wstring& fileName,
                         int32_t context);
// Checks the binary out and opens it in its editing application. application (may be null)
// carries the application of one run from binary to binary: an empty one is filled.
bool DAMEditBinary(const TarvoItemBinary* binary, bool chooseApplication, bool checkOutFlag, int32_t context,
                   std::wstring* application);
bool DAMShowImportBinaryDialog(int32_t binaryId, bool mode, int32_t context);
bool DAMCheckInBinary(const TarvoItemBinary* binary, int32_t context);
// False when refused before the server call or when the server call fails.
bool DAMUndoCheckOut(const TarvoItemBinary* binary);
bool DAMAssignEditFile(int32_t binaryId);
bool DAMAssignEditFileFromMenu(const TarvoItemBinary* binary);
// Asks first; true when every deletion worked. The items must all be binaries.
bool DAMDeleteBinaries(const std::vector<TarvoItem*>& items);

// How an import joins a server transaction: none, start one, a step of one, its end.
enum TarvoBinaryTransaction : int32_t
{
    kNoTransaction = 0,
    kTransactionStart = 1,
    kTransactionStep = 2,
    kTransactionEnd = 3,
};

// Sends the file as a binary named after it (without extension): a new one for binary id 0,
// else a new version. The id of the binary created or updated; 0 on failure.
int32_t DAMImportBinaries(const std::wstring& nameSource, const std::wstring& filePath, int32_t fileType,
                          int32_t stage, bool sameFile, int32_t binaryId, int32_t transactionKind,
                          int32_t transactionId);

// What one import sends: the editable file (may be empty), the exchange file (may be empty) and
// their flags.
struct TarvoBinaryUpload
{
    int32_t binaryId = 0;
    std::wstring name;
    std::wstring editablePath;
    int32_t fileType = 0;
    int32_t stage = 0;
    std::wstring exchangePath;
    bool mode = false;
    bool sameFile = false;
    bool import = false;
    int32_t transactionKind = kNoTransaction;
    int32_t transactionId = 0;
};
// Thumbnails come from the editable file when it is also the exchange file, else from the
// exchange file; they are attached when both could be made and removed afterwards. A file that
// is named but missing sends nothing. The id of the binary created or updated; 0 on failure.
int32_t DAMImportBinariesToServer(const TarvoBinaryUpload& upload);

// Loaded once per process on the first call; a failed load stays empty.
const std::vector<TarvoBinaryFileType>& DAMGetBinaryFileTypes();
