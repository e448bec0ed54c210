#pragma once
// A record kept in a file of its own: an int32 file version (1), then what the owner writes.
// The file is written under a temporary name and put in place only when complete.

#include <cstdint>
#include <string>

class NorlaSerializer;

class NorlaAnnotFile
{
public:
    static constexpr int32_t kVersion = 1;

    virtual ~NorlaAnnotFile() = default;
    virtual bool Write(NorlaSerializer& s) = 0;
    virtual bool Read(NorlaSerializer& s) = 0;
    // Empty when there is no file to keep.
    virtual std::wstring GetFilePath() = 0;

    // False, leaving any older file as it was, when there is no path or a write fails.
    bool Save();
    // False when there is no path or no file, the version is not 1 or the owner's reading fails.
    bool Load();

protected:
    int32_t version_ = kVersion;
};
