// The few record operations that are more than one position.
#include "soap/records/AssetRecords.h"
#include "soap/records/DocumentRecords.h"

#include <algorithm>

int SDSketchPageGeometry::GetPointCount() const
{
    // The coordinates lie in two parallel lists; with 4 and 3 entries only 3 points are complete.
    return std::min(Count(First), Count(Second));
}

bool SDSketchPageGeometry::GetPoint(int index, int32_t& first, int32_t& second) const
{
    // On failure the outputs stay untouched.
    if (index < 0 || index >= GetPointCount())
        return false;
    first = GetAt(First, index);
    second = GetAt(Second, index);
    return true;
}

void SDInfoDoc::SetFileReference(const std::wstring& name)
{
    Set(FileReference, name);
    // Keeps the attachment's name equal to the text; without an attachment only the text changes.
    if (norlas__attachedDataFile* file = GetFile(File))
        file->SetName(name);
}
