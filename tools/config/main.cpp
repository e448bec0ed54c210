// tarvo-config: loads the client configuration as the plug-in does (completing the file
// and writing it when that changes it) and prints the effective settings. Passwords show
// as "***". A file that cannot be written is reported after them, exit status 1.
#include "common/Folders.h"
#include "common/Logger.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"

#include <cstdio>
#include <exception>

#include <fmt/format.h>

int main()
{
    Logger& logger = Logger::Instance();
    logger.SetFilePrefix("tarvoconfig");
    logger.SetFolder(std::filesystem::path(GetHomeFolder()) / "tarvologs");
    logger.SetMinLevel(Logger::Info);
    try
    {
        const TarvoClientConfig& config = TarvoClientConfig::Instance();
        fmt::print("Configuration file: {}\n", config.Path().string());
        fmt::print("Local data folder: {}\n\n", WideToUtf8(LocalDataFolder(config, L"")));
        for (const auto& [key, value] : config.Settings().Entries())
            fmt::print("{}={}\n", key, TarvoClientConfig::IsSecretKey(key) ? "***" : value);
        if (config.WriteError().empty())
            return 0;
        std::fflush(stdout);
        std::fprintf(stderr, "tarvo-config: %s\n", config.WriteError().c_str());
        return 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tarvo-config: %s\n", e.what());
        return 1;
    }
}
