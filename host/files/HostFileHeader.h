#pragma once
// The first look at a file that should be a host file, before SQLite reads any of it: SQLite's
// header names the program and format version, and its page count must match the file's length
// (unless a journal of an interrupted save is there for SQLite to roll back).

#include <string>

namespace host
{
class HostFileHeader
{
public:
    // The problem with the file's header, as the end of a sentence; empty when it may be opened.
    static std::string Problem(int fd, const std::string& path);
};
} // namespace host
