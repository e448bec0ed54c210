#pragma once
// The thumbnail worker's downloads against curl fetching the same files; see ThumbnailFetch.cpp.

#include "bench/support/BenchProcess.h"

#include <filesystem>
#include <optional>

class ThumbnailFetch
{
public:
    // Writes the fixture and starts both servers, before anything reads the client configuration
    // (it names the content server started here).
    ThumbnailFetch();
    ~ThumbnailFetch();
    ThumbnailFetch(const ThumbnailFetch&) = delete;
    ThumbnailFetch& operator=(const ThumbnailFetch&) = delete;

    // Prints its measurements; false when a server did not start, a run failed or a goal was
    // missed.
    bool Measure();

private:
    std::filesystem::path root_;
    std::optional<bench::Child> server_;
    std::optional<bench::HttpServer> http_;
};
