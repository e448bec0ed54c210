#include "tools/content-server/AttachmentCompressibility.h"

#include <fstream>

#include <zlib.h>

namespace
{
constexpr std::size_t kPieceSize = 16 * 1024;
constexpr int kPieces = 8;
constexpr double kWorthwhileShare = 0.9; // deflated size over plain size

// Deflated size over plain size of pieces spread evenly over the file, so that a file whose
// head differs from its bulk (a database's structure before its stored blobs) is judged by all
// of it; 1 when it cannot be read.
double SampleRatio(const std::filesystem::path& file, uintmax_t size)
{
    std::ifstream in(file, std::ios::binary);
    double plain = 0;
    double deflated = 0;
    for (int i = 0; i < kPieces; ++i)
    {
        // The middle of each of kPieces equal parts, so that each piece stands for its part.
        const uintmax_t middle = size * static_cast<uintmax_t>(2 * i + 1) / (2 * kPieces);
        in.clear();
        in.seekg(static_cast<std::streamoff>(middle > kPieceSize / 2 ? middle - kPieceSize / 2 : 0));
        std::string piece(kPieceSize, '\0');
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        piece.resize(static_cast<std::size_t>(in.gcount()));
        if (piece.empty())
            continue;
        uLongf deflatedSize = compressBound(static_cast<uLong>(piece.size()));
        std::string out(deflatedSize, '\0');
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &deflatedSize,
                      reinterpret_cast<const Bytef*>(piece.data()), static_cast<uLong>(piece.size()),
                      Z_BEST_SPEED) != Z_OK)
            return 1.0;
        plain += static_cast<double>(piece.size());
        deflated += static_cast<double>(deflatedSize);
    }
    return plain == 0 ? 1.0 : deflated / plain;
}
} // namespace

bool AttachmentCompressibility::WorthDeflating(const std::vector<std::filesystem::path>& files)
{
    double plain = 0;
    double deflated = 0;
    for (const auto& file : files)
    {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(file, error);
        if (error)
            continue;
        plain += static_cast<double>(size);
        deflated += static_cast<double>(size) * SampleRatio(file, size);
    }
    return plain == 0 || deflated < kWorthwhileShare * plain;
}
