#pragma once
// The kinds of server objects, shared by items, properties, queries, filters and server objects.

#include <cstdint>
#include <map>
#include <string>

enum TarvoObjectKind : int32_t
{
    kObjectKindNone = 0,
    kObjectKindPublication = 1,
    kObjectKindInstanceGroup = 2,
    kObjectKindInstancePub = 3,
    kObjectKindObjFunc = 4,
    kObjectKindPage = 5,
    kObjectKindEI = 6,
    kObjectKindDocument = 7,
    kObjectKindLibrary = 8,
    kObjectKindAd = 9,
    kObjectKindFolder = 10,
    kObjectKindAdvancePage = 11,
    kObjectKindTask = 12,
    kObjectKindUser = 13,
    kObjectKindDepartment = 14,
    kObjectKindAuxDataInstPut = 15,
    kObjectKindBinary = 16,
    kObjectKindAuxDataBinary = 17,
    kObjectKindSketch = 18,
};

// Code to name ("None", "Publication", ...).
const std::map<int32_t, std::string>& ObjectKindNames();
// Throws std::out_of_range for a code that is not in the table.
const std::string& GetObjectKindName(int32_t kind);
