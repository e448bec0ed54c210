#include "tools/content-server/AttachmentCompressibility.h"

#include <fstream>

#include <zlib.h>

namespace
{
constexpr std::size_t kSampleSize = 64 * 1024;
constexpr double kWorthwhileShare = 0.9; // deflated size over plain size

// Deflated size over plain size of the file's first bytes; 1 when it cannot be read.
double SampleRatio(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string sample(kSampleSize, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    if (sample.empty())
        return 1.0;
    uLongf deflatedSize = compressBound(static_cast<uLong>(sample.size()));
    std::string deflated(deflatedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                  reinterpret_cast<const Bytef*>(sample.data()), static_cast<uLong>(sample.size()),
                  Z_BEST_SPEED) != Z_OK)
        return 1.0;
    return static_cast<double>(deflatedSize) / static_cast<double>(sample.size());
}
} // namespace

bool AttachmentCompressibility::WorthDeflating(const std::vector<std::filesystem::path>& files)
{
    double plain = 0;
    double deflated = 0;
    for (const auto& file : files)
    {
        std::error_code error;
        const auto size = static_cast<double>(std::filesystem::file_size(file, error));
        if (error)
            continue;
        plain += size;
        deflated += size * SampleRatio(file);
    }
    return plain == 0 || deflated < kWorthwhileShare * plain;
}
