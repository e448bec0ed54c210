#pragma once
// One ExecCommand of the probe command at an endpoint that answers as a test makes it, read as the
// plug-in's connection reads it, then the same connection's next call at the stand-in server: how
// the call ended, in the user's words, and whether the connection works after.

#include <cstddef>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

struct AnswerCall
{
    // The data's list at position 3 is streamed, its entries counted.
    bool streamed = false;
    // What more the process may map while it reads the answer.
    std::size_t headroom = std::size_t{250} << 20;
    // Seconds; 0: the configuration's.
    int receiveTimeout = 0;
    // Said after the words of an answer refused for the memory it takes.
    std::string advice;
    // Where attached files go; empty: nowhere.
    std::filesystem::path files;
};

struct Called
{
    int result = 0;
    std::string fault; // the failure's text as FormatSoapFault gives it
    bool closed = false;
    std::wstring label; // the second item of the data
    int listed = 0;     // the entries of the streamed list
    bool nextWorks = false;
    double seconds = 0;
};

Called CallThenNext(const std::string& endpoint, const AnswerCall& call = {});

// The fault of an answer with HTTP status 200 that the client refuses for `what`.
std::string RefusedFault(const std::string& what);

// The call read, its label `label`, when `words` is empty; otherwise refused with exactly the fault
// RefusedFault(words). Either way the connection works for the next call.
void ExpectReadOrRefused(const Called& called, const std::string& words, const std::wstring& label = L"x");

// Tests of such calls: the stand-in server answers the probe command with the count 42, which the
// next call reads to tell that the connection works.
class AnswerCallTest : public testing::Test
{
protected:
    AnswerCallTest();
};
