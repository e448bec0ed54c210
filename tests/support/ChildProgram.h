#pragma once
// Programs of the build run by tests as a user would run them: an argument vector (no shell),
// this process's environment, standard output and error kept in files.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

struct ProgramResult
{
    int status = -1; // exit status; -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

class ChildProgram
{
public:
    // Starts it; its output goes to files in the folder.
    ChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder);
    // Terminates it when it still runs.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    // Started and not yet ended (an ended child is reaped here; Finish still reports it).
    bool Running();
    // Output so far.
    std::string Out() const;
    // Waits for its end (SIGTERM first when asked), at most the time given; then SIGKILL.
    ProgramResult Finish(bool terminate, std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::filesystem::path out_, err_;
};

// Starts it and waits for its end.
ProgramResult RunChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

// The lines of a program's output that start with the prefix (every line without one).
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix = {});
