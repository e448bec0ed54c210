/*
 * Keeps one constant table from object kind codes to their names and hands out references into it,
 * either to the whole map or to a single name.
 */
#include "soap/records/TarvoObjectKind.h"

namespace
{
// Built when the library loads.
const std::map<int32_t, std::string> kNames = {
    {kObjectKindNone, "None"},
    {kObjectKindPublication, "Publication"},
    {kObjectKindInstanceGroup, "InstanceGroup"},
    {kObjectKindInstancePub, "InstancePub"},
    {kObjectKindObjFunc, "ObjFunc"},
    {kObjectKindPage, "Page"},
    {kObjectKindEI, "EI"},
    {kObjectKindDocument, "Document"},
    {kObjectKindLibrary, "Library"},
    {kObjectKindAd, "Ad"},
    {kObjectKindFolder, "Folder"},
    {kObjectKindAdvancePage, "AdvancePage"},
    {kObjectKindTask, "Task"},
    {kObjectKindUser, "User"},
    {kObjectKindDepartment, "Department"},
    {kObjectKindAuxDataInstPut, "AuxDataInstPut"},
    {kObjectKindBinary, "Binary"},
    {kObjectKindAuxDataBinary, "AuxDataBinary"},
    {kObjectKindSketch, "Sketch"},
};
} // namespace

const std::map<int32_t, std::string>& ObjectKindNames()
{
    return kNames;
}

const std::string& GetObjectKindName(int32_t kind)
{
    // The lookup cannot add an entry: code 5 gives "Page", while 19, one past the last kind,
    // throws. The returned reference points into the table, so no string is copied.
    return kNames.at(kind);
}
