/*
 * Copies an archive entry into the parser's buffers, whatever the sizes of the archive's blocks
 * and of the parser's requests. The constructor opens the archive and finds the entry; readBytes
 * then drains the current block and fetches another when it is used up.
 */
#include "common/XercesArchiveInputStream.h"

#include <algorithm>
#include <cstring>

XercesArchiveInputStream::XercesArchiveInputStream(const std::wstring& archivePath,
                                                   const std::wstring& entryName)
    : archive_(archivePath)
{
    ready_ = archive_.OpenForRead() && archive_.FindEntry(entryName);
}

XercesArchiveInputStream::~XercesArchiveInputStream()
{
    archive_.Close();
}

XMLSize_t XercesArchiveInputStream::readBytes(XMLByte* const toFill, const XMLSize_t maxToRead)
{
    if (maxToRead == 0 || !ready_)
        return 0;
    XMLSize_t copied = 0;
    while (copied < maxToRead && !exhausted_)
    {
        if (block_ == nullptr || consumed_ == blockSize_)
        {
            consumed_ = 0;
            blockSize_ = 0;
            block_ = nullptr;
            if (!archive_.ReadBlock(&block_, &blockSize_, &blockOffset_))
            {
                exhausted_ = true;
                break;
            }
            // Going round again instead of copying also skips an empty block, since its size
            // equals consumed_.
            continue;
        }
        // With 100 bytes wanted and 30 left in the block, 30 are copied and the next block
        // supplies the rest.
        const std::size_t n = std::min<std::size_t>(maxToRead - copied, blockSize_ - consumed_);
        std::memcpy(toFill + copied, static_cast<const XMLByte*>(block_) + consumed_, n);
        consumed_ += n;
        copied += n;
    }
    return copied;
}
