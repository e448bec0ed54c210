#pragma once
// What the user can do with the server's binary assets from their lists: ask who holds one,
// check it out and edit it, check it in, undo a check-out, assign an editable file and delete.
// Everything runs on the main thread with error reporting on; alerts are information alerts
// titled "Tarvo".

#include <cstdint>
#include <string>
#include <vector>

class TarvoItem;
class TarvoItemBinary;

// The id of the user holding the binary: 0 for nobody or a null item, -1 when the request failed.
int32_t DAMGetBinaryInfo(const TarvoItemBinary* binary);

bool DAMCanImport();
bool DAMCanCheckIn();
bool DAMCanDelete();
bool DAMCanUndoCheckOut();

// Checks the binary out into the repository's binaries folder; fileName gets the local name.
bool DAMCheckOutBinaries(const TarvoItemBinary& binary, bool checkOutFlag, std::wstring& fileName, int32_t context);
// Checks the binary out and opens it in its editing application. application (may be null)
// carries the application of one run from binary to binary: an empty one is filled.
bool DAMEditBinary(const TarvoItemBinary* binary, bool chooseApplication, bool checkOutFlag, int32_t context,
                   std::wstring* application);
bool DAMShowImportBinaryDialog(int32_t binaryId, bool mode, int32_t context);
bool DAMCheckInBinary(const TarvoItemBinary* binary, int32_t context);
// False when refused before the server call; true otherwise.
bool DAMUndoCheckOut(const TarvoItemBinary* binary);
bool DAMAssignEditFile(int32_t binaryId);
bool DAMAssignEditFileFromMenu(const TarvoItemBinary* binary);
// Asks first; true when every deletion worked. The items must all be binaries.
bool DAMDeleteBinaries(const std::vector<TarvoItem*>& items);
